/*
 * Answers queries from public fields and appends the name of each operation to one shared list, so
 * a test can check the order of calls across operations. Uploads and TMEM registrations add up
 * over the object's life, because no call removes them, not even clearTmemRange().
 */
#pragma once
// A stand-in for the GPU side of the framebuffer manager: it answers from values the
// test sets and records what it was asked.
#include <string>
#include <vector>

#include "workloads/framebuffer_manager.h"

namespace test {

class RecordingFramebufferServices : public Vexo::FramebufferServices {
public:
    // Answers.
    Vexo::TileCopyLookup tileCopy;
    std::vector<uint32_t> changedAddresses; // framebuffers reported changed
    bool regionFound = false;
    Vexo::FramebufferTileRegion region;
    uint32_t nextTileCopyId = 1;
    std::vector<Vexo::TmemAssociation> associations;

    // Records.
    std::vector<std::string> calls;
    std::vector<uint32_t> uploadedAddresses;

    Vexo::TileCopyLookup findTileCopy(uint32_t, uint32_t, uint8_t, uint8_t) override {
        calls.push_back("findTileCopy");
        return tileCopy;
    }
    void checkChanges(const uint8_t*, const std::vector<Vexo::Framebuffer*>& candidates,
                      std::vector<Vexo::Framebuffer*>& changed) override {
        calls.push_back("checkChanges");
        // Matches by start address only. The result follows the order of the candidates, and an
        // address listed twice in changedAddresses reports its framebuffer twice.
        for (Vexo::Framebuffer* framebuffer : candidates) {
            for (const uint32_t address : changedAddresses) {
                if (framebuffer->addressStart == address) {
                    changed.push_back(framebuffer);
                }
            }
        }
    }
    void uploadChanges(Vexo::RenderWorker*, const uint8_t*, const std::vector<Vexo::Framebuffer*>& changed,
                       std::vector<Vexo::FramebufferOperation>&, std::vector<uint32_t>& uploadIndices) override {
        calls.push_back("uploadChanges");
        for (const Vexo::Framebuffer* framebuffer : changed) {
            uploadedAddresses.push_back(framebuffer->addressStart);
            // The index counts over all uploads so far: two framebuffers in a first call get 0 and
            // 1, and one in the next call gets 2.
            uploadIndices.push_back(static_cast<uint32_t>(uploadedAddresses.size() - 1));
        }
    }
    void takeUploadIndices(std::vector<uint32_t>&) override { calls.push_back("takeUploadIndices"); }
    bool tileRegionInFramebuffer(const Vexo::Framebuffer&, uint32_t, uint32_t, uint32_t, uint32_t,
                                 Vexo::FramebufferTileRegion& out) override {
        calls.push_back("tileRegionInFramebuffer");
        // Written even when regionFound is false, so the caller has to go by the return value.
        out = region;
        return regionFound;
    }
    void clearTmemRange(uint32_t, uint32_t, uint32_t) override { calls.push_back("clearTmemRange"); }
    void registerTmemRange(uint32_t framebufferAddress, uint32_t tmemWord, uint32_t words, uint32_t mask, bool split,
                           bool withinRows, std::vector<Vexo::TmemAssociation*>* tileCopyTargets) override {
        calls.push_back("registerTmemRange");
        // Pointers to the entries are handed out below, so the storage must not move: the reserved
        // room keeps them in place for up to 64 registrations in one object.
        associations.reserve(64);
        associations.push_back(Vexo::TmemAssociation{framebufferAddress, tmemWord, words, mask, split, withinRows, {}, 0});
        if (tileCopyTargets != nullptr) {
            tileCopyTargets->push_back(&associations.back());
        }
    }
    uint32_t findTileCopyId(uint32_t, uint32_t) override {
        calls.push_back("findTileCopyId");
        // Gives a new id on each call, from 1 by default, even for the same arguments.
        return nextTileCopyId++;
    }
};

} // namespace test
