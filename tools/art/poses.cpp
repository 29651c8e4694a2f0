#include "poses.h"

namespace art {

const std::array<Pose, pose_count>& poses() {
    static const std::array<Pose, pose_count> table = [] {
        std::array<Pose, pose_count> t{};
        return t;
    }();
    return table;
}

} // namespace art
