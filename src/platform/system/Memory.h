#pragma once

// How the program's memory allocator is set up, once, at the start of main.
namespace sysmemory {

// Keeps freed memory for reuse instead of handing it back to the system at once. Writing a
// workbook opens a compression stream per part, each a few hundred kilobytes allocated and
// freed again; by default the allocator returns that memory to the system after each one and
// takes it back with fresh page faults for the next, which costs more than the compression.
void tuneAllocator();

} // namespace sysmemory
