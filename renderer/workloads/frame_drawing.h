#pragma once
// What frame drawing takes besides the workload queue's own links.
namespace Vexo {

struct RasterShaderUber;
struct WorkloadQueue;

/// The ubershader the queue's scenes are drawn with (null: none). The queue's links do
/// not carry it yet, so whoever creates the queue attaches it here; one per queue.
void attachUbershader(const WorkloadQueue& queue, RasterShaderUber* ubershader);

} // namespace Vexo
