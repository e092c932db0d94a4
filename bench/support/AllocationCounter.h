#pragma once
// Counts heap allocations in a benchmark program: every bench links the replacement of the global
// operator new that feeds this counter.
namespace benchsupport {

// Allocations made so far by this process.
long allocationCount();

} // namespace benchsupport
