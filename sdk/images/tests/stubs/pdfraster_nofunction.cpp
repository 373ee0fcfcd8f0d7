// A pdfraster library that starts but cannot open documents (no process5).
extern "C" __attribute__((visibility("default"))) int process6(void) { return 1; }
