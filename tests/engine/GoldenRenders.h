#pragma once

#include <map>
#include <string>
#include <vector>

/** Figures of the engine's renders in the situations of GoldenRenderTests, recorded from the
    engine before its rendering was vectorised. */
const std::map<std::string, std::vector<double>>& goldenRenders();
