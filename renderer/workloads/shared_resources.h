#pragma once
// Resources the application shares between its workers; the renderer state reads
// whether colour targets use high precision.
namespace Vexo {

struct SharedResources {
    bool usesHDR = false;
};

} // namespace Vexo
