// The program's heap is jemalloc's, linked in place of the C library's allocator. Opening a large
// library builds several hundred megabytes of small records at once on several threads, where
// the C library grows each thread's heap a page at a time. These options put the heap on
// transparent huge pages and hand freed memory back to the system from a background thread.
// Four arenas in place of jemalloc's four per processor: the program runs dozens of threads
// (the readers, the pools, the web engine's), and each arena holds huge pages of its own only
// partly filled, which cost a large library's start about a fifth of its memory (995 against
// 795 MiB at 100,000 documents) and saved it no time.
// Freed pages go back after a second instead of jemalloc's ten: the opening of a large library,
// the search index's filling and every search of most of the library free tens of megabytes at
// once, which stayed resident beside what came next (about 60 MiB of the peak of a big search at
// 100,000 documents); the opening takes no longer.

#include <cstdlib>
#include <new>

extern "C" {
// Read by jemalloc once, before its first allocation; MALLOC_CONF in the environment still
// overrides it.
const char *malloc_conf
    = "thp:always,metadata_thp:always,background_thread:true,narenas:4,dirty_decay_ms:1000";
}

// The web engine deletes some of its objects through a pointer to a smaller type, so the size a
// sized delete passes is not always the size that was allocated. The C library's allocator
// ignores that size; jemalloc's sized delete trusts it and files the block under the wrong size
// class, which corrupts the heap and ends the program later, anywhere (seen as crashes while
// moving between web pages and the document list). Every sized delete of the process, the
// libraries' included, is routed to free(), which reads the size from jemalloc's own records;
// the unsized ones go there too, so that one allocator's rule holds for every delete.
void operator delete(void *pointer) noexcept
{
    std::free(pointer);
}

void operator delete[](void *pointer) noexcept
{
    std::free(pointer);
}

void operator delete(void *pointer, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void *pointer, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete(void *pointer, std::size_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void *pointer, std::size_t) noexcept
{
    std::free(pointer);
}

void operator delete(void *pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(pointer);
}

void operator delete[](void *pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(pointer);
}
