#pragma once
// Cache hints for state that passes between host threads with the processor. The
// thread handing over has just written the guest records the next one reads and then
// writes; fetching such a line for writing up front costs one transfer from the other
// core, where a plain read costs one and the write after it a second.
namespace pallix {

inline void prefetch_for_write(const void* address) {
#if defined(__x86_64__) || defined(__i386__)
    // PREFETCHW; processors without it execute the encoding as a no-op.
    asm volatile("prefetchw %0" : : "m"(*static_cast<const char*>(address)));
#else
    __builtin_prefetch(address, 1);
#endif
}

} // namespace pallix
