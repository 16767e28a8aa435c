// The vector paths this processor runs, for tests that compare every path.
#pragma once

#include <vector>

#include "montgomerylanes.h"

namespace varnik::test {

inline std::vector<VectorPath> RunnableVectorPaths()
{
    std::vector<VectorPath> paths{VectorPath::Scalar};
    for (const VectorPath path : {VectorPath::Avx2, VectorPath::Ifma}) {
        if (BestVectorPath() >= path) {
            paths.push_back(path);
        }
    }
    return paths;
}

} // namespace varnik::test
