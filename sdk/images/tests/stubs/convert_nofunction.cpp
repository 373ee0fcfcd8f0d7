// A convert library without Bmp2HDIB.
extern "C" __attribute__((visibility("default"))) int NotBmp2HDIB() { return 0; }
