// The SDK on pages a user makes: paragraphs typed into LibreOffice (Japanese and Simplified Chinese in two
// fonts each, in paragraphs of one, two and several lines; Traditional Chinese; Korean; a short Chinese
// page turned a few degrees; and, against fitting the goals to those, other texts in Noto Serif and Sans CJK
// JP, SC, TC and KR and at 10.5 and 9 pt), printed to PDF with `soffice --headless`, rasterised at 300 dpi
// with pdftoppm and read by KVOCRRecognizeFile (with deskew) beside the tesseract command. Reports per page
// the character error rate (white space left out for Chinese and Japanese, white space collapsed for Korean),
// the spaces inside runs of Chinese or Japanese writing and the lines read twice. Goals: every page within
// one point of tesseract's error rate or better, no space inside a CJK run, no line read twice. Needs the
// release build (scripts/build release) and the packages of scripts/setup.
//   build/release/bin/kvsdk_pages_bench [work folder]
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
#include "kvsdk.h"
#include "testkit/TestKit.h"
#include "win/module.h"

namespace rp = kvsdk::realpages;
namespace fs = std::filesystem;

namespace {

enum class Script { kJapanese, kSimplified, kTraditional, kKorean };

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
  return pages;
}

std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

// A flat OpenDocument text: A4 with 2 cm margins, the paragraphs in the font at its size, a little space
// after each.
std::string FlatDocument(const PageSpec& page) {
  const Sdk sdk = SdkOf(page.script);
  char size[32];
  std::snprintf(size, sizeof size, "%gpt", page.points);
  std::string xml =
      testkit::FlatDocumentStart(page.font) +
      "<office:automatic-styles>\n"
      "<style:page-layout style:name=\"L\"><style:page-layout-properties fo:page-width=\"21cm\" "
      "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
      "fo:margin-right=\"2cm\"/></style:page-layout>\n"
      "<style:style style:name=\"P\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:margin-bottom=\"0.3cm\"/><style:text-properties style:font-name=\"F\" fo:font-size=\"" +
      size + "\" style:font-name-asian=\"F\" style:font-size-asian=\"" + size + "\" style:language-asian=\"" +
      sdk.languageTag + "\" style:country-asian=\"" + sdk.country +
      "\"/></style:style>\n"
      "</office:automatic-styles>\n"
      "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"L\"/>"
      "</office:master-styles>\n"
      "<office:body><office:text>\n";
  for (const std::string& paragraph : page.paragraphs)
    xml += "<text:p text:style-name=\"P\">" + Escaped(paragraph) + "</text:p>\n";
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
  int spaces = 0, duplicated = 0;
};

Reading Measure(const PageSpec& page, const std::string& reference, const std::string& read) {
  Reading reading;
  if (page.script == Script::kKorean) {
    reading.cer = rp::CollapsedErrorRate(reference, read);
  } else {
    reading.cer = rp::CharacterErrorRate(reference, read);
    reading.spaces = rp::SpacesInsideCjkRuns(read);
  }
  reading.duplicated = rp::DuplicatedLines(read);
  return reading;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "kvsdk_pages_bench";
  fs::create_directories(work);
  const std::vector<PageSpec> pages = Pages();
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
  std::printf(
      "| page | kvsdk CER | tesseract CER | kvsdk spaces in CJK | tesseract spaces in CJK | kvsdk lines read "
      "twice | kvsdk s | goals |\n|---|---|---|---|---|---|---|---|\n");
  int missed = 0;
  for (const PageSpec& page : pages) {
    std::string stem = page.name;
    for (char& c : stem) c = (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
    const std::string image = (work / (stem + ".png")).string();
    if (!Run("pdftoppm -r 300 -gray -png -singlefile -f 1 -l 1 " +
             testkit::Quoted((work / (stem + ".pdf")).string()) + " " +
             testkit::Quoted((work / stem).string())))
      return 1;
    if (page.turnDegrees != 0 && !TurnPage(image, page.turnDegrees)) {
      std::fprintf(stderr, "kvsdk_pages_bench: cannot turn %s\n", image.c_str());
      return 1;
    }
    std::string reference;
    for (const std::string& paragraph : page.paragraphs) reference += paragraph + "\n";
    const Sdk sdk = SdkOf(page.script);
    const std::string output = (work / (stem + ".txt")).string();
    fs::remove(output);
    if (KVOCRInit(sdkFolder.c_str(), sdk.outputCode, sdk.language, 3) != KVOCR_OK) {
      std::fprintf(stderr, "kvsdk_pages_bench: KVOCRInit failed in %s\n", sdkFolder.c_str());
      return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const int result = KVOCRRecognizeFile(image.c_str(), output.c_str(), 1, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    KVOCRTerm();
    const std::string read = result == KVOCR_OK ? rp::ReadUtf8File(output) : std::string();
    const Reading sdkReading = Measure(page, reference, read);
    const Reading tess = Measure(page, reference, rp::TesseractText(image, sdk.tesseract));
    const bool met = sdkReading.cer <= tess.cer + 1.0 && sdkReading.spaces == 0 && sdkReading.duplicated == 0;
    missed += met ? 0 : 1;
    std::printf("| %s | %.1f %% | %.1f %% | %d | %d | %d | %.1f | %s |\n", page.name.c_str(), sdkReading.cer,
                tess.cer, sdkReading.spaces, tess.spaces, sdkReading.duplicated, seconds,
                met ? "met" : "missed");
    std::fflush(stdout);
  }
  std::printf(
      "\n%d of %zu pages miss a goal (CER within 1 point of tesseract's, no space inside a CJK run, no line "
      "read twice)\n",
      missed, pages.size());
  return 0;
}
