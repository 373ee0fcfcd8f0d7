// PdfEtenB5VCMap: loading.
#include "pdflib/PdfEtenB5VCMap.h"

void PdfEtenB5VCMap::Init() { LoadCns1(); }
