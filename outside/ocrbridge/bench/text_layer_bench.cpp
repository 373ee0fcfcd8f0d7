// The text layer of the bridge's searchable PDF next to the tesseract command's own PDF of the same page
// image, on pages LibreOffice typesets (a two-column page in Liberation Serif, a one-column page in
// Liberation Sans) and renders at 72, 96, 150, 200, 300 and 600 dpi, plus 300-dpi pixels tagged 72 dpi
// (a scan whose resolution is lost). For each PDF: the character error rate of pdftotext in its default
// mode (the reading order of viewers' copy and search) against LibreOffice's own text, the share of the
// tesseract command's word boxes on the image that a word of the layer covers (horizontal intersection over
// union of at least 0.7, the layer word's vertical middle within the printed word's rows), and the file
// size, and what is not image in it (the file less its images' bytes: the text layer with the document's
// structure). The bridge's own text output is measured too. Goals: CER within 0.5 point of the bridge's text
// output, at least 95 % of the word boxes covered, size within 1.1 times tesseract's PDF.
// Then the SDK's languages (engine 11: English(KV), Japanese, Simplified and Traditional Chinese, Korean)
// on a page of each that LibreOffice typesets in Noto Serif CJK (Liberation Serif for English) and
// pdftoppm renders at 300 dpi, next to the tesseract command's PDF in the same language. The CJK rows
// measure the error rate without white space (CJK text sets none between its words, and the readers put
// spaces or line ends where lines break), and as places the lines of the print: the share of the lines of
// LibreOffice's own PDF (pdftotext -bbox-layout) that a line of the layer covers (vertical middle within
// the line, intersection over union along it at least 0.7), for the layer and for tesseract's PDF alike;
// tesseract's own CJK lines break into runs at the spaces it sets inside them, so they are no fair
// measure. Korean, which spaces its words, counts the print's words; English(KV) tesseract's word boxes,
// as the Tesseract rows do, and (rows "ours/print", "tess/print") the print's words, and (row
// "ours/tesspdf") the words of tesseract's PDF. Each language also reads a page with a heading, a
// paragraph and a table ruled around every cell (rows "table"), where both layers are measured against
// the print's words, the cells' among them; goal: at least 95 % of them covered.
// Needs soffice, pdftoppm, pdftotext, pdfinfo and tesseract with eng, jpn, chi_sim, chi_tra and kor
// (Debian packages libreoffice-writer, poppler-utils, tesseract-ocr and its language packages),
// fonts-noto-cjk.
//   text_layer_bench [--keep] [--sdk]   (--keep leaves the pages and PDFs in the folder it prints; --sdk
//                                        measures the SDK's languages only)
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "TestPages.h"
#include "TextLayer.h"
#include "imaging/Image.h"
#include "ocrbridge.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"

namespace {

using namespace ocrbridge::testing;

const char* const kWords =
    "the quick brown fox jumps over lazy dog near river bank every morning baker opens his shop before "
    "seven sells bread please send signed contract to our office by end of March reading good book on "
    "rainy afternoon is simple pleasure committee will meet again next week discuss budget small changes "
    "in daily habits can make large difference mountains rise where plates press against each other "
    "transport rules were agreed last year letters arrive after noon and children play garden while "
    "parents cook dinner old bridge crosses valley with seven arches museum shows paintings from several "
    "centuries farmers harvest wheat late summer engineers measure load every beam";

// Paragraphs of sentences drawn from the words by a linear congruential generator.
std::vector<std::string> Paragraphs(uint32_t seed, int count) {
  std::vector<std::string> words;
  std::istringstream in(kWords);
  for (std::string word; in >> word;) words.push_back(word);
  uint32_t state = seed;
  auto next = [&](uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  std::vector<std::string> paragraphs;
  for (int p = 0; p < count; ++p) {
    std::string paragraph;
    for (uint32_t s = 0, sentences = 4 + next(3); s < sentences; ++s) {
      std::string sentence;
      for (uint32_t w = 0, length = 8 + next(9); w < length; ++w) {
        if (!sentence.empty()) sentence += ' ';
        sentence += words[next(static_cast<uint32_t>(words.size()))];
      }
      sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
      paragraph += (paragraph.empty() ? "" : " ") + sentence + ".";
    }
    paragraphs.push_back(paragraph);
  }
  return paragraphs;
}

// A flat OpenDocument text of A4 pages: the paragraphs in `font` at `points`, set in `columns` columns.
std::string FlatDocument(const std::vector<std::string>& paragraphs, const char* font, int points,
                         int columns) {
  std::string document =
      testkit::FlatDocumentStart(font) +
      "<office:automatic-styles>\n"
      "<style:style style:name=\"S\" style:family=\"section\"><style:section-properties><style:columns "
      "fo:column-count=\"" +
      std::to_string(columns) +
      "\" fo:column-gap=\"0.8cm\"/></style:section-properties></style:style>\n"
      "<style:style style:name=\"P\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-bottom=\"0.2cm\"/><style:text-properties style:font-name=\"F\" fo:font-size=\"" +
      std::to_string(points) + "pt\" style:font-name-asian=\"F\" style:font-size-asian=\"" +
      std::to_string(points) +
      "pt\"/></style:style>\n<style:page-layout style:name=\"L\"><style:page-layout-properties "
      "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
      "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout>\n</office:automatic-styles>\n"
      "<office:master-styles><style:master-page style:name=\"Standard\" "
      "style:page-layout-name=\"L\"/></office:master-styles>\n"
      "<office:body><office:text><text:section text:style-name=\"S\" text:name=\"S\">\n";
  for (const std::string& paragraph : paragraphs)
    document += "<text:p text:style-name=\"P\">" + paragraph + "</text:p>\n";
  return document + "</text:section></office:text></office:body></office:document>\n";
}

struct Document {
  std::string name;
  std::string pdf;   // LibreOffice's
  std::string text;  // pdftotext's reading of it
};

// The page image of page 1 of `pdf` at `dpi`, grey, tagged `tag` dots per inch. (pdftoppm writes its grey
// PNG as colour, whose three equal components the tesseract command would keep; the page is saved as the
// 8-bit grey it is.)
bool RenderPage(const std::string& pdf, int dpi, int tag, const std::string& png) {
  const std::string base = png.substr(0, png.size() - 4);
  if (RunCommand("pdftoppm -q -r " + std::to_string(dpi) + " -gray -png -singlefile -f 1 -l 1 " +
                 Quoted(pdf) + " " + Quoted(base)) != 0) {
    return false;
  }
  imaging::Image image;
  if (!image.Load(png)) return false;
  image.SetXDpi(tag);
  image.SetYDpi(tag);
  return image.GrayScale() && image.Save(png, imaging::ImageFormat::Png);
}

// The image pixels per point of page 1 of `pdf`, from its width in points.
double PixelsPerPoint(const std::string& pdf, int imageWidth) {
  std::string info;
  RunCommand("pdfinfo " + Quoted(pdf), &info);
  const size_t at = info.find("Page size:");
  double width = 0;
  if (at == std::string::npos || std::sscanf(info.c_str() + at, "Page size: %lf", &width) != 1 || width <= 0)
    return 0;
  return imageWidth / width;
}

struct Row {
  double error = 0;  // percent
  double inPlace = 0;
  long long bytes = 0;
  long long imageBytes = 0;  // of the page's images, as pdfimages lists them
};

// The bytes of the images of `pdf`: the sum of the size column of pdfimages -list ("12.3K", "1.2M", "456B").
long long ImageBytes(const std::string& pdf) {
  std::string list;
  RunCommand("pdfimages -list " + Quoted(pdf), &list);
  std::istringstream lines(list);
  long long total = 0;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream fields(line);
    std::vector<std::string> columns;
    for (std::string field; fields >> field;) columns.push_back(field);
    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    if (columns.size() < 16 || columns[0] == "page" || columns[0].front() == '-') continue;
    const std::string& size = columns[14];
    const double value = std::atof(size.c_str());
    const char unit = size.empty() ? 'B' : size.back();
    total += static_cast<long long>(value * (unit == 'K' ? 1024.0 : unit == 'M' ? 1048576.0 : 1.0));
  }
  return total;
}

// The text without white space (CJK writing sets none between its words).
std::string WithoutSpace(const std::string& text) {
  std::u16string kept;
  for (char16_t c : win::Utf8ToUtf16(text))
    if (c != u' ' && c != u'\n' && c != u'\r' && c != u'\t' && c != u'\f' && c != u'\u3000')
      kept.push_back(c);
  return win::Utf16ToUtf8(kept);
}

// The text without a table's rules (box-drawing characters), which the print draws as lines, not text.
std::string WithoutRules(const std::string& text) {
  std::u16string kept;
  for (char16_t c : win::Utf8ToUtf16(text))
    if (c < u'\u2500' || c > u'\u257F') kept.push_back(c);
  return win::Utf16ToUtf8(kept);
}

// How a PDF is judged: by words and the error rate over words (Latin text), or by lines and the error rate
// without white space (CJK text).
enum class Measure { kWords, kLines };

double ErrorRate(const std::string& expected, const std::string& read, Measure measure) {
  return (measure == Measure::kWords ? CharacterErrorRate(expected, read)
                                     : CharacterErrorRate(WithoutSpace(expected), WithoutSpace(read))) *
         100;
}

// `measure` chooses the error rate, `places` whether `printed` holds words or lines.
Row Judge(const std::string& pdf, const std::string& expected, const std::vector<WordBox>& printed,
          int imageWidth, const std::string& workFile, Measure measure = Measure::kWords,
          Measure places = Measure::kWords) {
  Row row;
  std::string text;
  RunCommand("pdftotext -enc UTF-8 " + Quoted(pdf) + " -", &text);
  row.error = ErrorRate(expected, text, measure);
  const double scale = PixelsPerPoint(pdf, imageWidth);
  const int dpi = static_cast<int>(scale * 72 + 0.5);
  row.inPlace = places == Measure::kWords
                    ? ShareOfWordsInPlace(printed, PdfWords(pdf, 1, dpi, workFile))
                    : ShareOfLinesInPlace(printed, PdfLines(pdf, 1, dpi, workFile), false);
  std::error_code error;
  row.bytes = static_cast<long long>(std::filesystem::file_size(pdf, error));
  row.imageBytes = ImageBytes(pdf);
  return row;
}

// The bridge's UTF-16LE text output as UTF-8, without its page marker line.
std::string BridgeText(const std::string& path) {
  const std::string bytes = ReadBytes(path);
  std::u16string wide;
  for (size_t i = 2; i + 1 < bytes.size(); i += 2)
    wide += static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8);
  std::string text = win::Utf16ToUtf8(wide);
  const size_t marker = text.rfind("\r\n", text.size() > 2 ? text.size() - 3 : 0);
  return marker == std::string::npos ? text : text.substr(0, marker);
}

}  // namespace

int main(int argc, char** argv) {
  bool keep = false, sdkOnly = false;
  for (int i = 1; i < argc; ++i) {
    keep = keep || std::string(argv[i]) == "--keep";
    sdkOnly = sdkOnly || std::string(argv[i]) == "--sdk";
  }
  if (std::system("soffice --version >/dev/null 2>&1") != 0 ||
      std::system("tesseract --version >/dev/null 2>&1") != 0) {
    std::fprintf(stderr,
                 "soffice and tesseract are needed (Debian packages libreoffice-writer, tesseract-ocr)\n");
    return 1;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("text-layer-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const char* tessdata = std::getenv("TESSDATA_PREFIX");
  const std::string data = tessdata != nullptr ? tessdata : "/usr/share/tesseract-ocr/5/tessdata";
  OcrbridgeSetTocrPath(win::Utf8ToUtf16(data).c_str(), 0);
  OcrbridgeSetFileTmpPath(win::Utf8ToUtf16(folder.string()).c_str(), 0);

  std::vector<Document> documents = {{"2 columns", "", ""}, {"1 column", "", ""}};
  const std::string sources[] = {FlatDocument(Paragraphs(7, 9), "Liberation Serif", 11, 2),
                                 FlatDocument(Paragraphs(11, 6), "Liberation Sans", 10, 1)};
  for (size_t i = 0; i < documents.size(); ++i) {
    const std::string fodt = (folder / ("page" + std::to_string(i) + ".fodt")).string();
    WriteBytes(fodt, sources[i]);
    if (RunCommand("cd " + Quoted(folder.string()) + " && soffice --headless --convert-to pdf " +
                   Quoted(fodt) + " >/dev/null 2>&1") != 0) {
      std::fprintf(stderr, "LibreOffice could not convert %s\n", fodt.c_str());
      return 1;
    }
    documents[i].pdf = (folder / ("page" + std::to_string(i) + ".pdf")).string();
    RunCommand("pdftotext -enc UTF-8 -f 1 -l 1 " + Quoted(documents[i].pdf) + " -", &documents[i].text);
  }

  struct Resolution {
    int dpi, tag;
  };
  const Resolution resolutions[] = {{72, 72},   {96, 96},   {150, 150}, {200, 200},
                                    {300, 300}, {600, 600}, {300, 72}};
  const std::string work = (folder / "words.html").string();
  std::printf("%-10s %-8s %-10s %8s %9s %9s %10s %11s\n", "page", "dpi", "program", "CER %", "in place",
              "bytes", "size ratio", "text bytes");
  for (const Document& document : documents) {
    if (sdkOnly) break;
    for (const Resolution& resolution : resolutions) {
      const std::string stem =
          (folder / (std::to_string(&document - documents.data()) + "-" + std::to_string(resolution.dpi) +
                     "-" + std::to_string(resolution.tag)))
              .string();
      const std::string png = stem + ".png";
      if (!RenderPage(document.pdf, resolution.dpi, resolution.tag, png)) {
        std::fprintf(stderr, "cannot render %s\n", png.c_str());
        return 1;
      }
      imaging::Image image;
      image.Load(png);
      const std::vector<WordBox> printed = PrintedWords(png, data);
      const OcrOptions options{2, 0, 0, 0};
      const std::string ours = stem + "-ours.pdf", oursText = stem + "-ours.txt";
      if (fnImageOcr(win::Utf8ToUtf16(ours).c_str(), win::Utf8ToUtf16(png).c_str(), OCR_ENGINE_TESSERACT, 0,
                     u"eng", &options, 1, 1) != 1 ||
          fnImageOcr(win::Utf8ToUtf16(oursText).c_str(), win::Utf8ToUtf16(png).c_str(), OCR_ENGINE_TESSERACT,
                     0, u"eng", &options, 1, 1) != 1) {
        std::fprintf(stderr, "the bridge failed on %s\n", png.c_str());
        return 1;
      }
      const std::string theirs = stem + "-tesseract";
      if (RunCommand("tesseract " + Quoted(png) + " " + Quoted(theirs) + " --tessdata-dir " + Quoted(data) +
                     " -l eng pdf >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "tesseract failed on %s\n", png.c_str());
        return 1;
      }
      const Row tesseract = Judge(theirs + ".pdf", document.text, printed, image.Width(), work);
      const Row bridge = Judge(ours, document.text, printed, image.Width(), work);
      const double textError = CharacterErrorRate(document.text, BridgeText(oursText)) * 100;
      const std::string dpi = resolution.dpi == resolution.tag
                                  ? std::to_string(resolution.dpi)
                                  : std::to_string(resolution.dpi) + "@" + std::to_string(resolution.tag);
      for (const auto& [name, row] : {std::pair{"ours", bridge}, std::pair{"tesseract", tesseract}}) {
        std::printf("%-10s %-8s %-10s %8.2f %9.3f %9lld %10.3f %11lld\n", document.name.c_str(), dpi.c_str(),
                    name, row.error, row.inPlace, row.bytes,
                    static_cast<double>(row.bytes) / static_cast<double>(std::max(tesseract.bytes, 1LL)),
                    row.bytes - row.imageBytes);
      }
      std::printf("%-10s %-8s %-10s %8.2f\n", document.name.c_str(), dpi.c_str(), "ours .txt", textError);
    }
  }
  // The SDK's languages through engine 11, each on a LibreOffice page of its own at 300 dpi.
  struct SdkLanguage {
    const char* name;
    int index;  // the bridge's kvsdk language index
    const char* font;
    const char* tesseract;
    Measure measure;
    std::vector<std::string> sentences;
    std::vector<std::vector<std::string>> table;  // the table page's heading, then the table's rows
  };
  const SdkLanguage sdkLanguages[] = {
      {"english(KV)",
       0,
       "Liberation Serif",
       "eng",
       Measure::kWords,
       {},
       {{"Harvest report"},
        {"Crop", "Year", "Yield"},
        {"Wheat", "2022", "7.5 tonnes"},
        {"Barley", "2023", "6.1 tonnes"},
        {"Maize", "2024", "9.8 tonnes"}}},
      {"japanese",
       3,
       "Noto Serif CJK JP",
       "jpn",
       Measure::kLines,
       {"吾輩は猫である。", "名前はまだ無い。", "どこで生れたかとんと見当がつかぬ。",
        "何でも薄暗いじめじめした所で泣いていた事だけは記憶している。",
        "今日は天気が良いので公園を散歩しました。", "新しい会社の計画について会議で話し合った。",
        "電車で通勤する人が毎年増えている。", "春になると桜の花が咲き、多くの人が花見に出かける。"},
       {{"収穫の報告"},
        {"作物", "年", "収量"},
        {"小麦", "二〇二二年", "七トン"},
        {"大麦", "二〇二三年", "六トン"},
        {"大豆", "二〇二四年", "九トン"}}},
      {"schinese",
       1,
       "Noto Serif CJK SC",
       "chi_sim",
       Measure::kLines,
       {"今天天气很好，我们一起去公园散步。", "经济发展很快，城市建设越来越美丽。",
        "学生在学校认真读书，老师耐心讲课。", "图书馆里很安静，大家都在看书学习。",
        "春天来了，山上的花都开了。", "网络信息安全是一个重要的问题。", "数据处理系统每天处理大量的信息。",
        "河水向东流去，两岸的风景非常美丽。"},
       {{"收获报告"},
        {"作物", "年份", "产量"},
        {"小麦", "二〇二二年", "七吨"},
        {"大麦", "二〇二三年", "六吨"},
        {"大豆", "二〇二四年", "九吨"}}},
      {"tchinese",
       2,
       "Noto Serif CJK TC",
       "chi_tra",
       Measure::kLines,
       {"今天天氣很好，我們一起去公園散步。", "經濟發展很快，城市建設越來越美麗。",
        "學生在學校認真讀書，老師耐心講課。", "圖書館裡很安靜，大家都在看書學習。",
        "春天來了，山上的花都開了。", "網路資訊安全是一個重要的問題。", "資料處理系統每天處理大量的資訊。",
        "河水向東流去，兩岸的風景非常美麗。"},
       {{"收穫報告"},
        {"作物", "年份", "產量"},
        {"小麥", "二〇二二年", "七噸"},
        {"大麥", "二〇二三年", "六噸"},
        {"大豆", "二〇二四年", "九噸"}}},
      {"korean",
       4,
       "Noto Serif CJK KR",
       "kor",
       Measure::kWords,
       {"오늘은 날씨가 좋아서 공원에 산책을 갔습니다.", "새로운 회사의 계획에 대해 회의에서 이야기했습니다.",
        "지하철로 출근하는 사람이 해마다 늘어나고 있습니다.",
        "봄이 오면 산에 꽃이 피고 많은 사람들이 구경을 갑니다.",
        "도서관은 조용하고 학생들은 열심히 공부합니다.", "정보 처리 기술은 날마다 새로워지고 있습니다.",
        "우리는 내일 아침에 역 앞에서 만나기로 했습니다.", "여름 방학에는 가족과 함께 바다로 여행을 갑니다."},
       {{"수확 보고"},
        {"작물", "연도", "수확량"},
        {"호밀", "이천이십이년", "칠천"},
        {"보리", "이천이십삼년", "육천"},
        {"옥수수", "이천이십사년", "구천"}}},
  };
  // One page of a language through the bridge and the tesseract command; false when a step fails.
  struct SdkRun {
    std::string expected;  // LibreOffice's text
    std::string ours, oursText, theirs;
    int width = 0;
  };
  auto runSdkPage = [&](const SdkLanguage& language, const std::string& stem, const std::string& source,
                        SdkRun& run) {
    WriteBytes(stem + ".fodt", source);
    if (RunCommand("cd " + Quoted(folder.string()) + " && soffice --headless --convert-to pdf " +
                   Quoted(stem + ".fodt") + " >/dev/null 2>&1") != 0 ||
        RunCommand("pdftotext -enc UTF-8 -f 1 -l 1 " + Quoted(stem + ".pdf") + " -", &run.expected) != 0 ||
        !RenderPage(stem + ".pdf", 300, 300, stem + ".png")) {
      std::fprintf(stderr, "cannot make the %s page %s\n", language.name, stem.c_str());
      return false;
    }
    imaging::Image image;
    image.Load(stem + ".png");
    run.width = image.Width();
    const OcrOptions options{2, 0, 0, 0};
    run.ours = stem + "-ours.pdf";
    run.oursText = stem + "-ours.txt";
    const std::u16string png16 = win::Utf8ToUtf16(stem + ".png");
    if (fnImageOcr(win::Utf8ToUtf16(run.ours).c_str(), png16.c_str(), OCR_ENGINE_KVSDK, language.index,
                   nullptr, &options, 1, 1) != 1 ||
        fnImageOcr(win::Utf8ToUtf16(run.oursText).c_str(), png16.c_str(), OCR_ENGINE_KVSDK, language.index,
                   nullptr, &options, 1, 1) != 1) {
      std::fprintf(stderr, "the bridge's kvsdk engine failed on the %s page (libkvsdk.so beside it?)\n",
                   language.name);
      return false;
    }
    run.theirs = stem + "-tesseract";
    if (RunCommand("tesseract " + Quoted(stem + ".png") + " " + Quoted(run.theirs) + " --tessdata-dir " +
                   Quoted(data) + " -l " + language.tesseract + " pdf >/dev/null 2>&1") != 0) {
      std::fprintf(stderr, "tesseract -l %s failed\n", language.tesseract);
      return false;
    }
    run.theirs += ".pdf";
    return true;
  };
  auto printRows = [&](const char* language, const char* page, const SdkRun& run, const Row& bridge,
                       const Row& tesseract, Measure measure) {
    for (const auto& [name, row] : {std::pair{"ours", bridge}, std::pair{"tesseract", tesseract}}) {
      std::printf("%-11s %-8s %-10s %8.2f %9.3f %9lld %10.3f %11lld\n", language, page, name, row.error,
                  row.inPlace, row.bytes,
                  static_cast<double>(row.bytes) / static_cast<double>(std::max(tesseract.bytes, 1LL)),
                  row.bytes - row.imageBytes);
    }
    std::printf("%-11s %-8s %-10s %8.2f\n", language, page, "ours .txt",
                ErrorRate(run.expected, WithoutRules(BridgeText(run.oursText)), measure));
  };
  for (const SdkLanguage& language : sdkLanguages) {
    std::vector<std::string> paragraphs;
    if (language.sentences.empty()) {
      paragraphs = Paragraphs(13, 6);
    } else {
      // Paragraphs of the sentences in turn, each starting one sentence later.
      for (size_t p = 0; p < 6; ++p) {
        std::string paragraph;
        for (size_t k = 0; k < 5; ++k) paragraph += language.sentences[(p + k) % language.sentences.size()];
        paragraphs.push_back(paragraph);
      }
    }
    const std::string stem = (folder / (std::string("sdk-") + language.tesseract)).string();
    SdkRun run;
    if (!runSdkPage(language, stem, FlatDocument(paragraphs, language.font, 12, 1), run)) return 1;
    // The boxes the layers are measured against: for English tesseract's word boxes, as for the pages
    // above; for the CJK scripts and Korean those of LibreOffice's own PDF, the print itself (tesseract's
    // CJK lines break into runs at the spaces it sets inside them, and its Korean words are often wrong).
    const std::vector<WordBox> printed = language.index == 0 ? PrintedWords(stem + ".png", data)
                                         : language.measure == Measure::kWords
                                             ? PdfWords(stem + ".pdf", 1, 300, work)
                                             : PdfLines(stem + ".pdf", 1, 300, work);
    printRows(language.name, "300", run,
              Judge(run.ours, run.expected, printed, run.width, work, language.measure, language.measure),
              Judge(run.theirs, run.expected, printed, run.width, work, language.measure, language.measure),
              language.measure);
    if (language.index == 0) {
      // Tesseract's word boxes hug the ink; the print's (LibreOffice's glyph boxes) take the glyphs'
      // side bearings too, as the layer's do. Both layers against the print's words, and ours against the
      // words of tesseract's PDF (which lie off the print where its glyphs are stretched to a word):
      const std::vector<WordBox> print = PdfWords(stem + ".pdf", 1, 300, work);
      const std::vector<WordBox> theirWords = PdfWords(run.theirs, 1, 300, work);
      const std::vector<WordBox> ourWords = PdfWords(run.ours, 1, 300, work);
      for (const auto& [name, share] :
           {std::pair{"ours/print", ShareOfWordsInPlace(print, ourWords)},
            std::pair{"tess/print", ShareOfWordsInPlace(print, theirWords)},
            std::pair{"ours/tesspdf", ShareOfWordsInPlace(theirWords, ourWords)}}) {
        std::printf("%-11s %-8s %-12s %6s %9.3f\n", language.name, "300", name, "", share);
      }
    }
    // The table page: a heading, a paragraph, a ruled table and the paragraph again; every layer measured
    // against the print's words (the table's cells among them), the error rate as for the page above.
    SdkRun table;
    if (!runSdkPage(
            language, stem + "-table",
            TableDocument(language.table.front().front(), paragraphs.front(),
                          std::vector(language.table.begin() + 1, language.table.end()), language.font),
            table)) {
      return 1;
    }
    const std::vector<WordBox> printedWords = PdfWords(stem + "-table.pdf", 1, 300, work);
    printRows(language.name, "table", table,
              Judge(table.ours, table.expected, printedWords, table.width, work, language.measure),
              Judge(table.theirs, table.expected, printedWords, table.width, work, language.measure),
              language.measure);
  }
  if (keep) {
    std::printf("the files are in %s\n", folder.string().c_str());
  } else {
    std::filesystem::remove_all(folder);
  }
  return 0;
}
