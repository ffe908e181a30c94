// The program's heap is jemalloc's, linked in place of the C library's allocator. Opening a large
// library builds several hundred megabytes of small records at once on several threads, where
// the C library grows each thread's heap a page at a time. These options put the heap on
// transparent huge pages and hand freed memory back to the system from a background thread.

extern "C" {
// Read by jemalloc once, before its first allocation; MALLOC_CONF in the environment still
// overrides it.
const char *malloc_conf = "thp:always,metadata_thp:always,background_thread:true";
}
