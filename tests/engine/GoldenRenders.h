#pragma once

#include <map>
#include <string>
#include <vector>

/** Figures of the engine's renders in the situations of GoldenRenderTests, recorded from the
    engine before its rendering was vectorised (the gliding gains from the layer-by-layer
    rendering that introduced them). */
const std::map<std::string, std::vector<double>>& goldenRenders();
