// Walks content streams operator by operator, keeping the current transformation matrix, and notes every
// image painted and every string shown. qpdf tokenises the streams; this file only interprets operators.
#include "pdfcommon/PageScanner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace pdfcommon {
namespace {

// The six numbers of a PDF matrix [a b c d e f].
struct Matrix {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

// The matrix that applies `first`, then `second` (PDF's `first x second`).
Matrix Then(const Matrix& first, const Matrix& second) {
  return {first.a * second.a + first.b * second.c,
          first.a * second.b + first.b * second.d,
          first.c * second.a + first.d * second.c,
          first.c * second.b + first.d * second.d,
          first.e * second.a + first.f * second.c + second.e,
          first.e * second.b + first.f * second.d + second.f};
}

bool AllFinite(const Matrix& m) {
  return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
         std::isfinite(m.e) && std::isfinite(m.f);
}

// Reads six numbers from `values` starting at `first`; false when any is missing or not a number.
bool ReadMatrix(const std::vector<QPDFObjectHandle>& values, size_t first, Matrix& out) {
  if (values.size() < first + 6) return false;
  double n[6];
  for (size_t i = 0; i < 6; ++i) {
    QPDFObjectHandle value = values[first + i];
    if (!value.isNumber()) return false;
    n[i] = value.getNumericValue();
  }
  out = {n[0], n[1], n[2], n[3], n[4], n[5]};
  return AllFinite(out);
}

// The value of `key` (or of its abbreviation, used by inline images) in a dictionary, or a null object.
QPDFObjectHandle Entry(QPDFObjectHandle dict, const char* key, const char* abbreviation = nullptr) {
  if (!dict.isDictionary()) return QPDFObjectHandle::newNull();
  if (dict.hasKey(key)) return dict.getKey(key);
  if (abbreviation != nullptr && dict.hasKey(abbreviation)) return dict.getKey(abbreviation);
  return QPDFObjectHandle::newNull();
}

// A positive integer that fits an int, or 0.
int PositiveInt(QPDFObjectHandle value) {
  if (!value.isInteger()) return 0;
  long long n = value.getIntValue();
  return n > 0 && n <= std::numeric_limits<int>::max() ? static_cast<int>(n) : 0;
}

// A stated size as a number, whatever its type (a hostile file may state 2^31 or a real); 0 when absent.
double StatedSize(QPDFObjectHandle value) {
  if (!value.isNumber()) return 0;
  const double n = value.getNumericValue();
  return std::isfinite(n) && n > 0 ? n : 0;
}

// Bits one decoded pixel takes: 1 for a stencil mask, else the bits per component times the components
// (one for grey, four for CMYK, three for anything else).
double BitsPerPixel(QPDFObjectHandle dict, bool mask, bool grey) {
  if (mask) return 1;
  const double bits = std::clamp(StatedSize(Entry(dict, "/BitsPerComponent", "/BPC")), 1.0, 16.0);
  QPDFObjectHandle space = Entry(dict, "/ColorSpace", "/CS");
  const bool cmyk = space.isName() && (space.getName() == "/DeviceCMYK" || space.getName() == "/CMYK");
  return bits * (grey ? 1 : cmyk ? 4 : 3);
}

// True for colour spaces of one grey component. `resources` resolves a named colour space once.
bool IsGreyColourSpace(QPDFObjectHandle space, QPDFObjectHandle resources, bool resolveName = true) {
  if (space.isName()) {
    const std::string name = space.getName();
    if (name == "/DeviceGray" || name == "/G" || name == "/CalGray") return true;
    if (!resolveName) return false;
    QPDFObjectHandle named = Entry(Entry(resources, "/ColorSpace"), name.c_str());
    return !named.isNull() && IsGreyColourSpace(named, resources, false);
  }
  if (space.isArray() && space.getArrayNItems() >= 1) {
    QPDFObjectHandle family = space.getArrayItem(0);
    if (!family.isName()) return false;
    if (family.getName() == "/CalGray") return true;
    if (family.getName() == "/ICCBased" && space.getArrayNItems() >= 2) {
      QPDFObjectHandle profile = space.getArrayItem(1);
      if (!profile.isStream()) return false;
      QPDFObjectHandle components = Entry(profile.getDict(), "/N");
      return components.isInteger() && components.getIntValue() == 1;
    }
  }
  return false;
}

// True when a string operand shows at least one character.
bool ShowsCharacters(QPDFObjectHandle operand) {
  if (operand.isString()) return !operand.getStringValue().empty();
  if (operand.isArray()) {
    const int n = operand.getArrayNItems();
    for (int i = 0; i < n; ++i) {
      QPDFObjectHandle item = operand.getArrayItem(i);
      if (item.isString() && !item.getStringValue().empty()) return true;
    }
  }
  return false;
}

// Operands beyond this many are dropped oldest first: no operator the walker reads takes more, and an
// inline image dictionary with more entries than this is not a real one.
constexpr size_t kMaxOperands = 64;
// Graphics states saved with `q` beyond this depth are not kept; the matching `Q`s then restore the deepest.
constexpr size_t kMaxSavedStates = 4096;
// Form XObjects nested deeper than this are not entered.
constexpr size_t kMaxFormDepth = 16;
// Forms entered in one scan, all depths together: forms that each draw the next several times would
// otherwise multiply the work without end.
constexpr int kMaxFormsEntered = 10000;

// What the walkers of one scan share: the forms being walked (outermost first) and the number entered.
struct ScanState {
  std::vector<QPDFObjGen> formPath;
  int formsEntered = 0;
};

class ContentWalker : public QPDFObjectHandle::ParserCallbacks {
 public:
  ContentWalker(PageContent& result, QPDFObjectHandle resources, const Matrix& ctm, ScanState& state)
      : result_(result), resources_(resources), ctm_(ctm), state_(state) {}

  void handleObject(QPDFObjectHandle object) override {
    if (object.isOperator()) {
      Operator(object.getOperatorValue());
      operands_.clear();
    } else if (object.isInlineImage()) {
      if (inlineImagePending_) {
        AddImage(inlineImage_, ctm_);
        inlineImagePending_ = false;
      }
    } else {
      if (operands_.size() == kMaxOperands) operands_.erase(operands_.begin());
      operands_.push_back(object);
    }
  }

  void handleEOF() override {}

  // Parses `contents` through this walker; a parse failure clears `complete` and ends this stream only.
  void Walk(QPDFObjectHandle contents) {
    try {
      QPDFObjectHandle::parseContentStream(contents, this);
    } catch (const std::exception&) {
      result_.complete = false;
    }
  }

 private:
  void Operator(const std::string& op) {
    if (op == "q") {
      if (saved_.size() < kMaxSavedStates) saved_.push_back(ctm_);
    } else if (op == "Q") {
      if (!saved_.empty()) {
        ctm_ = saved_.back();
        saved_.pop_back();
      }
    } else if (op == "cm") {
      Matrix m;
      if (ReadMatrix(operands_, operands_.size() >= 6 ? operands_.size() - 6 : 0, m)) {
        Matrix next = Then(m, ctm_);
        if (AllFinite(next)) ctm_ = next;
      }
    } else if (op == "Tj" || op == "'" || op == "\"" || op == "TJ") {
      if (!operands_.empty() && ShowsCharacters(operands_.back())) result_.showsText = true;
    } else if (op == "Do") {
      if (!operands_.empty() && operands_.back().isName()) DrawXObject(operands_.back().getName());
    } else if (op == "ID") {
      inlineImage_ = InlineDictionary();
      inlineImagePending_ = true;
    }
  }

  // The operands between BI and ID as a dictionary (key, value pairs).
  QPDFObjectHandle InlineDictionary() {
    QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
    for (size_t i = 0; i + 1 < operands_.size(); i += 2) {
      QPDFObjectHandle key = operands_[i];
      if (key.isName()) dict.replaceKey(key.getName(), operands_[i + 1]);
    }
    return dict;
  }

  void DrawXObject(const std::string& name) {
    QPDFObjectHandle xobject = Entry(Entry(resources_, "/XObject"), name.c_str());
    if (!xobject.isStream()) return;
    QPDFObjectHandle dict = xobject.getDict();
    QPDFObjectHandle subtype = Entry(dict, "/Subtype");
    if (!subtype.isName()) return;
    if (subtype.getName() == "/Image") {
      AddImage(dict, ctm_);
    } else if (subtype.getName() == "/Form") {
      DrawForm(xobject);
    }
  }

  void DrawForm(QPDFObjectHandle form) {
    const QPDFObjGen id = form.getObjGen();
    for (const QPDFObjGen& open : state_.formPath) {
      if (open == id) {  // a form that draws itself
        result_.complete = false;
        return;
      }
    }
    if (state_.formPath.size() >= kMaxFormDepth || state_.formsEntered >= kMaxFormsEntered) {
      result_.complete = false;
      return;
    }
    ++state_.formsEntered;
    QPDFObjectHandle dict = form.getDict();
    Matrix formMatrix;
    QPDFObjectHandle matrix = Entry(dict, "/Matrix");
    if (matrix.isArray()) {
      std::vector<QPDFObjectHandle> values = matrix.getArrayAsVector();
      Matrix m;
      if (values.size() == 6 && ReadMatrix(values, 0, m)) formMatrix = m;
    }
    Matrix ctm = Then(formMatrix, ctm_);
    if (!AllFinite(ctm)) ctm = ctm_;
    QPDFObjectHandle resources = Entry(dict, "/Resources");
    if (!resources.isDictionary()) resources = resources_;  // older files let forms use the page's
    state_.formPath.push_back(id);
    ContentWalker inner(result_, resources, ctm, state_);
    inner.Walk(form);
    state_.formPath.pop_back();
  }

  void AddImage(QPDFObjectHandle dict, const Matrix& ctm) {
    ++result_.imageCount;
    PlacedImage image;
    image.pixelWidth = PositiveInt(Entry(dict, "/Width", "/W"));
    image.pixelHeight = PositiveInt(Entry(dict, "/Height", "/H"));
    QPDFObjectHandle mask = Entry(dict, "/ImageMask", "/IM");
    const bool stencil = mask.isBool() && mask.getBoolValue();
    image.grey = stencil || IsGreyColourSpace(Entry(dict, "/ColorSpace", "/CS"), resources_);
    image.bilevel = stencil || (image.grey && PositiveInt(Entry(dict, "/BitsPerComponent", "/BPC")) == 1);
    if (!image.grey) result_.allImagesGrey = false;
    if (!image.bilevel) result_.allImagesBilevel = false;
    // The image fills the unit square of its space; the matrix maps that square's edges onto the page.
    image.placedWidth = std::hypot(ctm.a, ctm.b);
    image.placedHeight = std::hypot(ctm.c, ctm.d);
    const double pixels = StatedSize(Entry(dict, "/Width", "/W")) * StatedSize(Entry(dict, "/Height", "/H"));
    result_.largestImagePixels = std::max(result_.largestImagePixels, pixels);
    result_.largestImageBytes =
        std::max(result_.largestImageBytes, pixels * BitsPerPixel(dict, stencil, image.grey) / 8);
    result_.largestPlacedArea = std::max(result_.largestPlacedArea, image.placedWidth * image.placedHeight);
    image.turned = std::fabs(ctm.b) > std::fabs(ctm.a);
    const double area = std::fabs(ctm.a * ctm.d - ctm.b * ctm.c);
    const bool usable = image.pixelWidth > 0 && image.pixelHeight > 0 && std::isfinite(area) &&
                        image.placedWidth > 1e-6 && image.placedHeight > 1e-6 &&
                        std::isfinite(image.placedWidth) && std::isfinite(image.placedHeight);
    if (usable && (!result_.hasLargest || area > largestArea_)) {
      result_.largest = image;
      result_.hasLargest = true;
      largestArea_ = area;
    }
  }

  PageContent& result_;
  QPDFObjectHandle resources_;
  Matrix ctm_;
  ScanState& state_;
  std::vector<QPDFObjectHandle> operands_;
  std::vector<Matrix> saved_;
  QPDFObjectHandle inlineImage_;
  bool inlineImagePending_ = false;
  double largestArea_ = 0;
};

}  // namespace

PageContent PageScanner::ScanContent(QPDFObjectHandle contents, QPDFObjectHandle resources) {
  PageContent result;
  ScanState state;
  try {
    ContentWalker walker(result, resources, Matrix{}, state);
    walker.Walk(contents);
  } catch (const std::exception&) {
    result.complete = false;
  }
  return result;
}

PageContent PageScanner::Scan(QPDFPageObjectHelper page) {
  try {
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    QPDFObjectHandle contents = page.getObjectHandle().getKey("/Contents");
    if (contents.isNull()) return PageContent{};  // an empty page
    return ScanContent(contents, resources);
  } catch (const std::exception&) {
    PageContent result;
    result.complete = false;
    return result;
  }
}

}  // namespace pdfcommon
