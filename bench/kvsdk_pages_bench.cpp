// The SDK on pages a user makes: paragraphs typed into LibreOffice (Japanese and Simplified Chinese in two
// fonts each, in paragraphs of one, two and several lines; Traditional Chinese; Korean; a short Chinese
// page turned a few degrees; and, against fitting the goals to those, other texts in Noto Serif and Sans CJK
// JP, SC, TC and KR and at 10.5 and 9 pt), printed to PDF with `soffice --headless`, rasterised at 300 dpi
// with pdftoppm and read by KVOCRRecognizeFile (with deskew) beside the tesseract command. Then what a
// scanner gives: pages in other fonts and sizes again (9 to 14 pt, line spacing 1 and 1.5, ruled tables, an
// English page of two columns and a table) made into scan copies by bench/scan_copy (200 dpi, turned 1.5 to
// 3 degrees either way, blurred, with noise, grey JPEG of quality 60), read by the SDK as the OCR bridge
// hands it a page (without the SDK's deskew: the bridge's clean-up straightens the page, with the same
// measure the program uses) and by the tesseract command on the same scan.
// Reports per page the character error rate (white space left out for Chinese and Japanese, white space
// collapsed for Korean and English; a table's rules, which the SDK writes as box-drawing characters, left
// out), the spaces inside runs of Chinese or Japanese writing, the lines read
// twice (held more often than the page holds them), the printed lines (as pdftotext reads the PDF) of which
// half or more is missing, Korean word-space precision and recall, and for English(KV) the characters that
// are neither the page's own nor box-drawing characters. Goals: every page within one point of tesseract's
// error rate or better, no space inside a CJK run, no line read twice, no printed line half missing, Korean
// word spaces at a precision and recall of 0.9 or more, no stranger in English(KV). Needs the release build
// (scripts/build release) and the packages of scripts/setup. A second argument keeps the pages whose name
// holds it ("scan" for the scan copies only).
//   build/release/bin/kvsdk_pages_bench [work folder [page name part]]
#include <allheaders.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RealPages.h"
#include "XmlText.h"
#include "imaging/Image.h"
#include "kvsdk.h"
#include "ocrbridge/PageMeasures.h"
#include "testkit/TestKit.h"
#include "win/codepage.h"
#include "win/module.h"

namespace rp = kvsdk::realpages;
namespace fs = std::filesystem;

namespace {

enum class Script { kJapanese, kSimplified, kTraditional, kKorean, kEnglish };

struct Sdk {
  int outputCode, language;
  const char* tesseract;
  const char* languageTag;  // LibreOffice's Asian language and country
  const char* country;
};

Sdk SdkOf(Script script) {
  switch (script) {
    case Script::kJapanese:
      return {4, 3, "jpn", "ja", "JP"};
    case Script::kSimplified:
      return {1, 0, "chi_sim", "zh", "CN"};
    case Script::kTraditional:
      return {2, 1, "chi_tra", "zh", "TW"};
    case Script::kKorean:
      return {5, 4, "kor", "ko", "KR"};
    case Script::kEnglish:
      return {3, 2, "eng", "en", "US"};
  }
  return {};
}

struct PageSpec {
  std::string name;
  Script script;
  const char* font;  // LibreOffice's family name
  std::vector<std::string> paragraphs;
  double turnDegrees = 0;  // clockwise turn of the printed page
  double points = 12;      // the size of the print
  // The scan copies: line spacing in per cent, a ruled table after the paragraphs (its rows of cells), the
  // paragraphs set in two columns, and whether the page is made a scan copy.
  int lineSpacing = 100;
  std::vector<std::vector<std::string>> table = {};
  bool twoColumns = false;
  bool scan = false;
};

const std::vector<std::string> kJapaneseOneLine = {
    "今日は朝から雨が降っています。", "駅前の本屋で新しい辞書を買いました。",
    "来週の会議は三階の部屋で行います。", "友達と一緒に公園を散歩しました。",
    "この店のコーヒーはとてもおいしいです。"};
const std::vector<std::string> kJapaneseTwoLines = {
    "私たちの会社では、毎年春に新しい社員を迎えています。今年は十人の若い人たちが入社し、それぞれの部署で"
    "仕事を始めました。",
    "図書館は午前九時に開き、午後八時に閉まります。土曜日と日曜日は午後五時までですので、利用する方は注意して"
    "ください。",
    "この町には古い寺や神社が多く、毎年たくさんの観光客が訪れます。秋になると山の木々が赤や黄色に変わり、"
    "とても美しいです。"};
const std::vector<std::string> kJapaneseSeveralLines = {
    "日本の鉄道は時間に正確なことで知られています。朝の通勤時間には多くの人が電車を利用し、駅は大変混雑しま"
    "す。しかし、電車はほとんど遅れることがなく、乗客は予定どおりに目的地に着くことができます。このような正確"
    "さは、長い年月をかけて作られた運行の仕組みと、働く人々の努力によって支えられています。",
    "最近、家で仕事をする人が増えてきました。通勤の時間がなくなり、家族と過ごす時間が長くなったという声がある"
    "一方で、同僚と直接話す機会が減って寂しいと感じる人もいます。会社は新しい働き方に合わせて、会議の方法や評"
    "価の仕組みを見直しています。"};
const std::vector<std::string> kChineseOneLine = {"今天早上下了一场大雨。", "我们明天下午去图书馆看书。",
                                                  "这家饭店的菜很好吃。", "他每天骑自行车去学校上课。",
                                                  "中华人民共和国的首都是北京。"};
const std::vector<std::string> kChineseTwoLines = {
    "中华人民共和国成立于一九四九年，首都是北京。经过几十年的发展，中国已经成为世界上重要的经济大国之一，"
    "人民的生活水平也有了很大的提高。",
    "这个城市有很多美丽的公园，每到周末，许多家庭都会带着孩子来这里散步、放风筝，享受温暖的阳光和新鲜的"
    "空气。",
    "学校图书馆每天早上八点开门，晚上十点关门。学生可以在这里借阅图书、查找资料，也可以安静地学习和写作业。"};
const std::vector<std::string> kChineseSeveralLines = {
    "随着科学技术的不断进步，人们的生活方式发生了很大的变化。过去写信需要好几天才能送到，现在只要几秒钟就可以"
    "把消息发给远方的朋友。网上购物、在线学习和远程办公也越来越普遍，给人们带来了许多方便。不过，我们也应该注"
    "意保护个人信息，合理安排上网的时间。",
    "春节是中国最重要的传统节日。每年春节前，在外地工作的人们都会想办法回到家乡，和家人一起吃团圆饭。节日期间"
    "，"
    "大街小巷挂满了红灯笼，孩子们穿上新衣服，向长辈拜年，收到红包后非常高兴。"};
const std::vector<std::string> kTraditionalTwoLines = {
    "臺灣位於亞洲東部的太平洋上，氣候溫暖潮濕，一年四季都有新鮮的水果和美麗的花朵，吸引了許多外國遊客前來"
    "觀光。",
    "這家圖書館每天早上八點開門，晚上十點關門。學生可以在這裡借閱圖書、查找資料，也可以安靜地讀書和寫作業。",
    "我們明天下午要去市場買菜，晚上請朋友到家裡吃飯，大家一起聊天，度過一個愉快的夜晚。"};
const std::vector<std::string> kKorean = {
    "오늘 아침에는 비가 많이 내렸습니다.",
    "우리 회사는 매년 봄에 새로운 직원을 맞이합니다. 올해는 열 명의 젊은 사람들이 입사하여 각 부서에서 일을 "
    "시작했습니다.",
    "도서관은 오전 아홉 시에 문을 열고 오후 여덟 시에 닫습니다. 주말에는 오후 다섯 시까지 운영하므로 "
    "이용하시는 "
    "분들은 주의하시기 바랍니다. 책을 빌리려면 학생증이나 신분증이 필요합니다.",
    "한국의 가을은 하늘이 맑고 날씨가 선선해서 여행하기에 좋습니다."};
// Texts of their own for the pages in other fonts and sizes, so that the goals are not met on the texts
// above alone.
const std::vector<std::string> kJapaneseOther = {
    "駅の北口を出て右に曲がると、小さな郵便局があります。その隣の建物の二階に、私が通っている英会話の教室があ"
    "り"
    "ます。",
    "先月、祖母の誕生日に家族で温泉旅館に泊まりました。露天風呂から見える海がとてもきれいで、祖母も喜んでいま"
    "し"
    "た。",
    "明日は午前十時から本社で営業会議があります。資料は今日中に準備して、課長に確認してもらう予定です。"};
const std::vector<std::string> kChineseOther = {
    "我家附近新开了一家书店，里面不仅有各种各样的图书，还有一个安静的咖啡角，周末常常坐满了看书的年轻人。",
    "去年夏天，我和几个同学一起去西安旅游。我们参观了兵马俑和古城墙，还品尝了很多当地有名的小吃。",
    "医生建议大家每天至少运动半个小时，多吃蔬菜和水果，少喝含糖的饮料，晚上尽量在十一点以前睡觉。"};
const std::vector<std::string> kShortChinese = {"今天早上下了一场大雨。", "我们明天下午去图书馆看书。",
                                                "这家饭店的菜很好吃。"};

// The texts of the scan copies.
const std::vector<std::string> kJapaneseScan = {
    "日本の鉄道は時間に正確なことで知られています。朝の通勤時間には多くの人が電車を利用し、駅は大変混雑しま"
    "す。",
    "私たちの町では、毎週月曜日と木曜日に燃えるごみを集めています。集めたごみは清掃工場に運ばれ、焼却されま"
    "す。",
    "最近、家で仕事をする人が増えてきました。通勤の時間がなくなり、家族と過ごす時間が長くなったという声がある"
    "一方で、同僚と直接話す機会が減って寂しいと感じる人もいます。"};
const std::vector<std::string> kChineseScan = {
    "随着科学技术的不断进步，人们的生活方式发生了很大的变化。过去写信需要好几天才能送到，现在只要几秒钟就可以"
    "把消息发给远方的朋友。",
    "我家附近新开了一家书店，里面不仅有各种各样的图书，还有一个安静的咖啡角。"};
const std::vector<std::string> kKoreanScan = {
    "우리 마을에서는 매주 토요일 아침에 시장이 열립니다. 농부들은 직접 수확한 채소와 과일을 가지고 와서 "
    "팔고, "
    "주민들은 신선한 물건을 싸게 살 수 있습니다.",
    "지난 여름에는 가족과 함께 바닷가에 다녀왔습니다. 아이들은 모래성을 쌓으며 즐거운 시간을 보냈고, "
    "저녁에는 "
    "해변에서 불꽃놀이를 보는 분들이 많았습니다.",
    "도서관을 이용하시는 분들은 책을 반납할 때 반드시 일 층 안내 데스크에 들러 직원에게 확인을 받아 "
    "주십시오."};
const std::vector<std::string> kEnglishScan = {
    "Annual Report of the Village Garden Club",
    "The club met eleven times this year. Members planted two hundred bulbs along the main road and built "
    "a new shed for the tools, paid for by the spring plant sale.",
    "Our thanks go to the volunteers who watered the public beds through the dry summer, and to the school, "
    "whose pupils painted the signs at the entrance of the park.",
    "Next year we plan to open a seed library in the town hall, where anyone may borrow seeds in spring and "
    "return seeds of their own harvest in autumn."};
const std::vector<std::vector<std::string>> kJapaneseTable = {
    {"品名", "数量", "価格"}, {"りんご", "三個", "三百円"}, {"牛乳", "一本", "二百円"}};
const std::vector<std::vector<std::string>> kChineseTable = {
    {"城市", "人口", "面积"}, {"北京", "两千万", "一万六千"}, {"上海", "两千四百万", "六千三百"}};
const std::vector<std::vector<std::string>> kKoreanTable = {
    {"이름", "학년", "점수"}, {"김민수", "삼학년", "구십점"}, {"이지은", "이학년", "팔십오점"}};
const std::vector<std::vector<std::string>> kEnglishTable = {
    {"Crop", "2022", "2023"}, {"Potatoes", "120 kg", "135 kg"}, {"Beans", "40 kg", "52 kg"}};

std::vector<PageSpec> Pages() {
  std::vector<PageSpec> pages;
  for (const char* font : {"IPAMincho", "IPAGothic"}) {
    pages.push_back({std::string("ja ") + font + " 1 line", Script::kJapanese, font, kJapaneseOneLine});
    pages.push_back({std::string("ja ") + font + " 2 lines", Script::kJapanese, font, kJapaneseTwoLines});
    pages.push_back({std::string("ja ") + font + " n lines", Script::kJapanese, font, kJapaneseSeveralLines});
  }
  for (const char* font : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
    const std::string name = std::string("zh_CN ") + (font[5] == 'S' && font[6] == 'e' ? "Serif" : "Sans");
    pages.push_back({name + " 1 line", Script::kSimplified, font, kChineseOneLine});
    pages.push_back({name + " 2 lines", Script::kSimplified, font, kChineseTwoLines});
    pages.push_back({name + " n lines", Script::kSimplified, font, kChineseSeveralLines});
  }
  pages.push_back({"zh_TW Sans 2 lines", Script::kTraditional, "Noto Sans CJK TC", kTraditionalTwoLines});
  pages.push_back({"ko Nanum Gothic", Script::kKorean, "NanumGothic", kKorean});
  // Other fonts, other texts and smaller print (10.5 pt is the usual size of Japanese letters, 9 pt of
  // Chinese small print): the lines of the smaller sizes are read from the page's own pixels.
  pages.push_back({"ja Noto Serif JP 2 lines", Script::kJapanese, "Noto Serif CJK JP", kJapaneseOther});
  pages.push_back({"ja Noto Sans JP n lines", Script::kJapanese, "Noto Sans CJK JP", kJapaneseSeveralLines});
  pages.push_back({"ja IPAMincho 10.5 pt", Script::kJapanese, "IPAMincho", kJapaneseOther, 0, 10.5});
  pages.push_back({"zh_CN Serif other text", Script::kSimplified, "Noto Serif CJK SC", kChineseOther});
  pages.push_back({"zh_CN Sans 9 pt", Script::kSimplified, "Noto Sans CJK SC", kChineseOther, 0, 9});
  pages.push_back({"zh_TW Serif 2 lines", Script::kTraditional, "Noto Serif CJK TC", kTraditionalTwoLines});
  pages.push_back({"ko Noto Sans KR", Script::kKorean, "Noto Sans CJK KR", kKorean});
  for (double turn : {2.0, 3.0, -4.0}) {
    char name[64];
    std::snprintf(name, sizeof name, "zh_CN short %+.0f deg", turn);
    pages.push_back({name, Script::kSimplified, "Noto Sans CJK SC", kShortChinese, turn});
  }
  // Scan copies, in fonts and sizes the clean pages do not use.
  auto scan = [&](std::string name, Script script, const char* font, std::vector<std::string> paragraphs,
                  double turn, double points, int spacing, std::vector<std::vector<std::string>> table = {},
                  bool twoColumns = false) {
    pages.push_back({"scan " + name, script, font, std::move(paragraphs), turn, points, spacing,
                     std::move(table), twoColumns, true});
  };
  scan("ja IPAPMincho 14 pt x1.5 +1.5 deg", Script::kJapanese, "IPAPMincho", kJapaneseScan, 1.5, 14, 150);
  scan("ja IPAPGothic 11 pt table -2.5 deg", Script::kJapanese, "IPAPGothic", kJapaneseOther, -2.5, 11, 100,
       kJapaneseTable);
  scan("zh_CN Mono SC 11 pt x1.5 -2 deg", Script::kSimplified, "Noto Sans Mono CJK SC", kChineseScan, -2, 11,
       150);
  scan("zh_CN Serif 10 pt table +3 deg", Script::kSimplified, "Noto Serif CJK SC", kChineseOther, 3, 10, 100,
       kChineseTable);
  scan("zh_TW Sans HK 13 pt +3 deg", Script::kTraditional, "Noto Sans CJK HK", kTraditionalTwoLines, 3, 13,
       100);
  scan("ko NanumMyeongjo 11 pt x1.5 +3 deg", Script::kKorean, "NanumMyeongjo", kKoreanScan, 3, 11, 150);
  scan("ko Noto Serif KR 11 pt x1.5 +3 deg", Script::kKorean, "Noto Serif CJK KR", kKoreanScan, 3, 11, 150);
  scan("ko NanumMyeongjo 9 pt -1.5 deg", Script::kKorean, "NanumMyeongjo", kKoreanScan, -1.5, 9, 100);
  scan("ko NanumBarunGothic 12 pt table +2 deg", Script::kKorean, "NanumBarunGothic", kKorean, 2, 12, 100,
       kKoreanTable);
  scan("en Liberation Serif 10 pt columns table -1.5 deg", Script::kEnglish, "Liberation Serif", kEnglishScan,
       -1.5, 10, 100, kEnglishTable, true);
  return pages;
}

// A flat OpenDocument text: A4 with 2 cm margins, the paragraphs in the font at its size and line
// spacing, a little space after each; in two columns after the first (a heading) when the page asks for
// them; then the table, each cell ruled.
std::string FlatDocument(const PageSpec& page) {
  const Sdk sdk = SdkOf(page.script);
  char size[32];
  std::snprintf(size, sizeof size, "%gpt", page.points);
  const std::string spacing = std::to_string(page.lineSpacing) + "%";
  const std::string tableNamespace = "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\"";
  std::string xml =
      testkit::FlatDocumentStart(page.font) +
      "<office:automatic-styles>\n"
      "<style:page-layout style:name=\"L\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
      "fo:margin-right=\"2cm\"/></style:page-layout>\n"
      "<style:style style:name=\"P\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-bottom=\"0.3cm\" fo:line-height=\"" +
      spacing + "\"/><style:text-properties style:font-name=\"F\" fo:font-size=\"" + size +
      "\" fo:language=\"" + sdk.languageTag + "\" fo:country=\"" + sdk.country +
      "\" style:font-name-asian=\"F\" style:font-size-asian=\"" + size + "\" style:language-asian=\"" +
      sdk.languageTag + "\" style:country-asian=\"" + sdk.country +
      "\"/></style:style>\n"
      "<style:style style:name=\"S\" style:family=\"section\"><style:section-properties><style:columns "
      "fo:column-count=\"2\" fo:column-gap=\"0.8cm\"/></style:section-properties></style:style>\n"
      "<style:style style:name=\"C\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:border=\"0.6pt solid #000000\" fo:padding=\"0.1cm\"/></style:style>\n"
      "</office:automatic-styles>\n"
      "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"L\"/>"
      "</office:master-styles>\n"
      "<office:body><office:text>\n";
  for (size_t i = 0; i < page.paragraphs.size(); ++i) {
    if (page.twoColumns && i == 1) xml += "<text:section text:name=\"Columns\" text:style-name=\"S\">\n";
    xml += "<text:p text:style-name=\"P\">" + bench::XmlEscaped(page.paragraphs[i]) + "</text:p>\n";
  }
  // An empty paragraph after the columns: LibreOffice sets a table that follows a section straight away on
  // a page of its own.
  if (page.twoColumns && page.paragraphs.size() > 1)
    xml += "</text:section>\n<text:p text:style-name=\"P\"/>\n";
  if (!page.table.empty()) {
    xml += "<table:table " + tableNamespace + " table:name=\"T\"><table:table-column " +
           "table:number-columns-repeated=\"" + std::to_string(page.table.front().size()) + "\"/>\n";
    for (const std::vector<std::string>& row : page.table) {
      xml += "<table:table-row>";
      for (const std::string& cell : row) {
        xml +=
            "<table:table-cell table:style-name=\"C\" office:value-type=\"string\"><text:p "
            "text:style-name=\"P\">" +
            bench::XmlEscaped(cell) + "</text:p></table:table-cell>";
      }
      xml += "</table:table-row>\n";
    }
    xml += "</table:table>\n";
  }
  xml += "</office:text></office:body></office:document>\n";
  return xml;
}

bool Run(const std::string& command) {
  if (testkit::RunCommand(command + " >/dev/null 2>&1") == 0) return true;
  std::fprintf(stderr, "kvsdk_pages_bench: failed: %s\n", command.c_str());
  return false;
}

// Turns the grey page `path` clockwise by `degrees` in place, bringing in white.
bool TurnPage(const std::string& path, double degrees) {
  PIX* page = pixRead(path.c_str());
  if (page == nullptr) return false;
  PIX* turned = pixRotate(page, static_cast<l_float32>(degrees * M_PI / 180.0), L_ROTATE_AREA_MAP,
                          L_BRING_IN_WHITE, 0, 0);
  pixDestroy(&page);
  if (turned == nullptr) return false;
  const bool written = pixWrite(path.c_str(), turned, IFF_PNG) == 0;
  pixDestroy(&turned);
  return written;
}

struct Reading {
  double cer = 0;
  int spaces = 0, duplicated = 0, halfMissing = 0;
  rp::WordSpaces wordSpaces;
  std::u16string strangers;  // English(KV): characters neither the page's own nor box-drawing ones
};

// The page's text in reading order: its paragraphs, then the table's cells row by row.
std::string ReferenceOf(const PageSpec& page) {
  std::string reference;
  for (const std::string& paragraph : page.paragraphs) reference += paragraph + "\n";
  for (const std::vector<std::string>& row : page.table) {
    for (const std::string& cell : row) reference += cell + " ";
    reference += "\n";
  }
  return reference;
}

// `text` with line breaks for its box-drawing characters: the SDK writes a table's rules with them, which
// are no text of the page, and the spaces that pad a cell out to its rule are none between words.
std::string WithoutRules(const std::string& text) {
  std::u16string kept;
  for (char16_t c : win::Utf8ToUtf16(text)) kept.push_back(c < 0x2500 || c > 0x257F ? c : u'\n');
  return win::Utf16ToUtf8(kept);
}

Reading Measure(const PageSpec& page, const std::string& printedLines, const std::string& withRules) {
  const std::string reference = ReferenceOf(page);
  const std::string read = WithoutRules(withRules);
  Reading reading;
  if (page.script == Script::kKorean || page.script == Script::kEnglish) {
    reading.cer = rp::CollapsedErrorRate(reference, read);
  } else {
    reading.cer = rp::CharacterErrorRate(reference, read);
    reading.spaces = rp::SpacesInsideCjkRuns(read);
  }
  reading.duplicated = rp::DuplicatedLines(reference, read);
  reading.halfMissing = rp::LinesHalfMissing(printedLines, read);
  if (page.script == Script::kKorean) reading.wordSpaces = rp::WordSpacesOf(reference, read);
  if (page.script == Script::kEnglish) reading.strangers = rp::CharactersNotOnThePage(reference, withRules);
  return reading;
}

// The goals a page's reading by the SDK meets beside tesseract's: the empty text when all are met.
std::string MissedGoals(const PageSpec& page, const Reading& sdk, const Reading& tesseract) {
  std::string missed;
  if (sdk.cer > tesseract.cer + 1.0) missed += " CER";
  if (sdk.spaces != 0) missed += " spaces";
  if (sdk.duplicated != 0) missed += " twice";
  if (page.scan && sdk.halfMissing != 0) missed += " lines";
  if (page.scan && page.script == Script::kKorean &&
      (sdk.wordSpaces.Precision() < 0.9 || sdk.wordSpaces.Recall() < 0.9))
    missed += " word spaces";
  if (!sdk.strangers.empty()) missed += " strangers";
  return missed;
}

// Straightens the scan at `path` as the OCR bridge's clean-up does before it hands a page to the SDK, and
// saves it as the BMP at `straightened`.
bool StraightenAsTheBridgeDoes(const std::string& path, const std::string& straightened) {
  imaging::Image page;
  if (!page.Load(path)) return false;
  const double angle = ocrbridge::MeasurePageSkew(page);
  if (angle != 0 && !page.Rotate(angle, imaging::Image::RotateFill::kNearestEdge)) return false;
  return page.Save(straightened, imaging::ImageFormat::Bmp);
}

std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f %%", value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "kvsdk_pages_bench";
  fs::create_directories(work);
  std::vector<PageSpec> pages = Pages();
  if (argc > 2) {
    const std::string part = argv[2];
    std::erase_if(pages, [&](const PageSpec& page) { return page.name.find(part) == std::string::npos; });
  }
  std::string documents;
  for (const PageSpec& page : pages) {
    std::string stem = page.name;
    for (char& c : stem) c = (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    std::ofstream(work / (stem + ".fodt")) << FlatDocument(page);
    documents += " " + testkit::Quoted((work / (stem + ".fodt")).string());
  }
  // A profile of its own, so that a LibreOffice the user has open is left alone.
  const std::string profile = "file://" + (work / "profile").string();
  if (!Run("soffice -env:UserInstallation=" + profile + " --headless --convert-to pdf --outdir " +
           testkit::Quoted(work.string()) + documents))
    return 1;
  const std::string sdkFolder = win::FolderOfCode(reinterpret_cast<const void*>(&KVOCRInit));
  const std::string scanCopy = (fs::path(VTL_SOURCE_DIR) / "bench" / "scan_copy").string();
  std::printf(
      "| page | kvsdk CER | tesseract CER | kvsdk spaces in CJK | tesseract spaces in CJK | kvsdk lines read "
      "twice | printed lines half missing (kvsdk / tesseract) | Korean word spaces P / R (kvsdk / tesseract) "
      "| "
      "English(KV) strangers | kvsdk s | goals |\n|---|---|---|---|---|---|---|---|---|---|---|\n");
  int missed = 0;
  for (const PageSpec& page : pages) {
    std::string stem = page.name;
    for (char& c : stem) c = (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    const std::string pdf = (work / (stem + ".pdf")).string();
    std::string image = (work / (stem + ".png")).string();
    std::string sdkImage = image;
    if (page.scan) {
      image = (work / (stem + ".jpg")).string();
      sdkImage = (work / (stem + ".bmp")).string();
      char degrees[32];
      std::snprintf(degrees, sizeof degrees, "%g", page.turnDegrees);
      if (!Run(testkit::Quoted(scanCopy) + " " + testkit::Quoted(pdf) + " " + testkit::Quoted(image) + " " +
               degrees))
        return 1;
      if (!StraightenAsTheBridgeDoes(image, sdkImage)) {
        std::fprintf(stderr, "kvsdk_pages_bench: cannot straighten %s\n", image.c_str());
        return 1;
      }
    } else {
      if (!Run("pdftoppm -r 300 -gray -png -singlefile -f 1 -l 1 " + testkit::Quoted(pdf) + " " +
               testkit::Quoted((work / stem).string())))
        return 1;
      if (page.turnDegrees != 0 && !TurnPage(image, page.turnDegrees)) {
        std::fprintf(stderr, "kvsdk_pages_bench: cannot turn %s\n", image.c_str());
        return 1;
      }
      sdkImage = image;
    }
    // The printed lines, as pdftotext reads them from the PDF.
    const std::string printed = (work / (stem + ".printed.txt")).string();
    if (!Run("pdftotext -enc UTF-8 -nopgbrk " + testkit::Quoted(pdf) + " " + testkit::Quoted(printed)))
      return 1;
    const std::string printedLines = rp::ReadUtf8File(printed);
    const Sdk sdk = SdkOf(page.script);
    const std::string output = (work / (stem + ".txt")).string();
    fs::remove(output);
    if (KVOCRInit(sdkFolder.c_str(), sdk.outputCode, sdk.language, 3) != KVOCR_OK) {
      std::fprintf(stderr, "kvsdk_pages_bench: KVOCRInit failed in %s\n", sdkFolder.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    // The clean pages with the SDK's own deskew; a scan straightened by the bridge's clean-up, as the
    // program hands it over.
    const int result = KVOCRRecognizeFile(sdkImage.c_str(), output.c_str(), page.scan ? 0 : 1, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    KVOCRTerm();
    const std::string read = result == KVOCR_OK ? rp::ReadUtf8File(output) : std::string();
    const Reading sdkReading = Measure(page, printedLines, read);
    const Reading tess = Measure(page, printedLines, rp::TesseractText(image, sdk.tesseract));
    const std::string goals = MissedGoals(page, sdkReading, tess);
    missed += goals.empty() ? 0 : 1;
    char wordSpaces[64] = "";
    if (page.script == Script::kKorean) {
      std::snprintf(wordSpaces, sizeof wordSpaces, "%.2f / %.2f (%.2f / %.2f)",
                    sdkReading.wordSpaces.Precision(), sdkReading.wordSpaces.Recall(),
                    tess.wordSpaces.Precision(), tess.wordSpaces.Recall());
    }
    std::string strangers;
    if (page.script == Script::kEnglish)
      strangers.append("\"").append(win::Utf16ToUtf8(sdkReading.strangers)).append("\"");
    std::string verdict = goals.empty() ? "met" : "missed:";
    verdict += goals;
    std::printf("| %s | %s | %s | %d | %d | %d | %d / %d | %s | %s | %.1f | %s |\n", page.name.c_str(),
                Percent(sdkReading.cer).c_str(), Percent(tess.cer).c_str(), sdkReading.spaces, tess.spaces,
                sdkReading.duplicated, sdkReading.halfMissing, tess.halfMissing, wordSpaces,
                strangers.c_str(), seconds, goals.empty() ? "met" : ("missed:" + goals).c_str());
    std::fflush(stdout);
  }
  std::printf(
      "\n%d of %zu pages miss a goal (CER within 1 point of tesseract's, no space inside a CJK run, no line "
      "read twice; on the scans also no printed line half missing, Korean word spaces at 0.9 or more, no "
      "stranger in English(KV))\n",
      missed, pages.size());
  return 0;
}
