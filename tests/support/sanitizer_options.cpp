// Defaults of the address sanitizer for the test program; ASAN_OPTIONS still overrides them.
//
// Every engine run allocates its work arrays at full capacity, some 450 MB, and the sanitizer writes their shadow
// when it maps them and again when they are freed. Shadow above clear_shadow_mmap_threshold is cleared by giving
// its pages back to the system, so in between each run faulted the same pages in twice; cleared by writing zeros
// they stay, and a run takes about a third less. No check changes. Without the sanitizer nothing reads this.
extern "C" const char* __asan_default_options() { return "clear_shadow_mmap_threshold=1073741824"; }
