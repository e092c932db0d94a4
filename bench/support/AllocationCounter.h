#pragma once
// Counts heap allocations in a benchmark program: every bench links the replacement of the global
// operator new that feeds this counter.
namespace benchsupport {

// Allocations made so far by this process.
long allocationCount();
// Allocations made so far by the calling thread: on the main thread, the game's own, without the
// sound workers' (the GL driver allocates with malloc, which is not counted at all).
long threadAllocationCount();

} // namespace benchsupport
