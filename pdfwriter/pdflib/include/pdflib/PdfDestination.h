// PdfDestination: a destination, an array naming a page and a view of it ([3 0 R /XYZ 0 792 1 ]), used
// by the catalog's open action, outline items and link annotations.
#pragma once

#include "pdflib/PdfArray.h"

class PdfPage;

// The view kinds; 8 stands for no known kind.
enum DestinationKind {
  kDestXYZ = 0,
  kDestFit = 1,
  kDestFitH = 2,
  kDestFitV = 3,
  kDestFitR = 4,
  kDestFitB = 5,
  kDestFitBH = 6,
  kDestFitBV = 7,
  kDestUnknown = 8,
};

// The kind whose name equals name exactly (with case), or 8.
int DestinationKindFromName(const char* name);
// The name of a kind 0 to 7, null for any other value.
const char* DestinationKindName(int kind);

class PdfDestination : public PdfArray {
 public:
  // An empty destination on the page's table (none for a null page). makeIndirect asks for the
  // destination to be registered in that table once it is used or given a kind.
  PdfDestination(PdfPage* page, bool makeIndirect);
  ~PdfDestination() override;

  // Each setter registers the destination when it asks for it (MakeIndirect), then replaces the items by
  // the page, the kind's name and the parameters as reals, in argument order.
  // SetXYZ replaces a zoom below 0, above 10 or NaN by 1.
  void SetXYZ(double left, double top, double zoom);
  void SetFit();
  void SetFitH(double top);
  void SetFitV(double left);
  void SetFitR(double left, double bottom, double right, double top);
  void SetFitB();
  void SetFitBH(double top);
  void SetFitBV(double left);

  // Registers the destination in its table when its flag asks for it, it is not indirect yet and it has a
  // table. Registration errors pass on.
  void MakeIndirect();
  // False without a page; otherwise an empty destination becomes Fit, MakeIndirect runs, and true.
  bool IsValid();
  // The kind named by the second item, 8 when there is none or it is no name.
  int GetKind() const;
  // The n-th parameter (item n + 2) as a real; 2^-126 when there is none.
  double GetParam(int n) const;
  PdfPage* GetPage() const { return page_; }

 private:
  void Reset(int kind);

  PdfPage* page_;
  bool makeIndirect_;
};
