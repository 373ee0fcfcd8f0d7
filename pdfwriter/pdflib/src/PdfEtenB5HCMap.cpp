// PdfEtenB5HCMap: loading.
#include "pdflib/PdfEtenB5HCMap.h"

void PdfEtenB5HCMap::Init() { LoadCns1(); }
