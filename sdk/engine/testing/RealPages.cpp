// Rendered sample pages, the character error rate and the tesseract command.
#include "RealPages.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "testkit/TestImages.h"
#include "testkit/TestKit.h"
#include "win/cjk.h"
#include "win/codepage.h"

namespace kvsdk::realpages {
namespace {

// kNotoSans is a font collection, so each CJK entry in Languages() picks its face by one of these
// indices; the Nanum and DejaVu files are used with face 0.
constexpr char kNotoSans[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr int kNotoSimplified = 2, kNotoTraditional = 3, kNotoJapanese = 0;
constexpr char kNanumGothic[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// White space for every measure here: ASCII blanks and line ends, the ideographic space U+3000 and
// U+FEFF, so a byte-order mark inside a read counts as white space, not as a character. Vertical
// tab is not included.
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\r' || c == u'\n' || c == u'\t' || c == u'\f' || c == 0xFEFF || c == 0x3000;
}

// Lengths and distances are then counted in the char16_t units that win::Utf8ToUtf16 returns, not
// in UTF-8 bytes.
std::u16string WithoutSpace(const std::string& text) {
  std::u16string out;
  for (char16_t c : win::Utf8ToUtf16(text)) {
    if (!IsSpace(c)) out.push_back(c);
  }
  return out;
}

// Example: "  a \n\n b " gives "a b". Leading white space yields nothing, a run between characters
// becomes one space, and a trailing run only sets the flag, with no character after it to emit it.
std::u16string Collapsed(const std::string& text) {
  std::u16string out;
  bool space = false;
  for (char16_t c : win::Utf8ToUtf16(text)) {
    if (IsSpace(c)) {
      space = !out.empty();
      continue;
    }
    if (space) out.push_back(u' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

// Per cent of the reference's length, so it goes past 100 when the read is longer: "ab" against
// "xyzw" is 4 edits, which gives 200. An empty reference scores 0 whatever was read.
double ErrorRate(const std::u16string& reference, const std::u16string& read) {
  const size_t distance = testkit::EditDistance<char16_t>(reference, read);
  return reference.empty() ? 0.0
                           : 100.0 * static_cast<double>(distance) / static_cast<double>(reference.size());
}

// Splits on LF only, so a CR stays at the line's end until IsSpace drops it. Empty text gives one
// empty line. "a\n" gives "a" and then "", because start 2 still passes start <= size.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

// Built once on the first call and returned by reference, so callers may keep it. Each entry
// follows Language's field order. The two Japanese entries share codes, font and face, and differ
// only in the vertical flag and the tesseract language. Every language has five pages of three
// lines, or two lines for the vertical one.
const std::vector<Language>& Languages() {
  static const std::vector<Language> languages = {
      {"Simplified Chinese",
       1,
       0,
       kNotoSans,
       kNotoSimplified,
       false,
       "chi_sim",
       {{"中文字符识别测试", "今天天气很好", "我们一起学习"},
        {"人民日报发表文章", "经济发展很快", "城市建设美丽"},
        {"学生在学校读书", "老师认真讲课", "图书馆很安静"},
        {"春天来了花开了", "山上有很多树", "河水向东流去"},
        {"电脑软件开发", "网络信息安全", "数据处理系统"}}},
      {"Traditional Chinese",
       2,
       1,
       kNotoSans,
       kNotoTraditional,
       false,
       "chi_tra",
       {{"中文字體識別測試", "今天天氣很好", "我們一起學習"},
        {"經濟發展很快", "城市建設美麗", "圖書館很安靜"},
        {"學生在學校讀書", "老師認真講課", "春天來了花開了"},
        {"電腦軟體開發", "網路資訊安全", "資料處理系統"},
        {"山上有很多樹", "河水向東流去", "人民生活幸福"}}},
      {"Japanese",
       4,
       3,
       kNotoSans,
       kNotoJapanese,
       false,
       "jpn",
       {{"日本語の文字認識", "今日は天気が良い", "東京へ行きます"},
        {"私は学生です", "本を読みました", "山と川と海"},
        {"新しい会社の計画", "電車で通勤する", "駅の前の店"},
        {"春の花が咲いた", "友達と話した", "夏休みの旅行"},
        {"情報処理の技術", "安全な社会", "明日の会議"}}},
      {"Japanese vertical",
       4,
       3,
       kNotoSans,
       kNotoJapanese,
       true,
       "jpn_vert",
       {{"日本語の文字", "縦書きの文章"},
        {"私は学生です", "本を読みます"},
        {"東京の会社", "電車で行く"},
        {"春の花が咲く", "夏の海と山"},
        {"新しい計画", "明日の会議"}}},
      {"Korean",
       5,
       4,
       kNanumGothic,
       0,
       false,
       "kor",
       {{"한국어 문자 인식", "오늘 날씨가 좋다", "우리는 학생이다"},
        {"서울에 갑니다", "책을 읽었습니다", "산과 바다"},
        {"새로운 회사 계획", "지하철로 출근", "역 앞의 가게"},
        {"봄에 꽃이 핀다", "친구와 이야기", "여름 방학 여행"},
        {"정보 처리 기술", "안전한 사회", "내일의 회의"}}},
      {"English",
       3,
       2,
       kDejaVu,
       0,
       false,
       "eng",
       {{"Optical character recognition", "reads printed pages quickly", "and turns them into text"},
        {"The quick brown fox jumps", "over the lazy dog again", "while the cat sleeps"},
        {"Scanned documents become", "searchable and editable", "files for everyone"},
        {"Numbers like 2048 and 365", "appear in many reports", "next to the words"},
        {"A short page of English", "set in a plain sans face", "at three hundred dpi"}}},
  };
  return languages;
}

bool RenderPage(const Language& language, const std::vector<std::string>& lines, const std::string& path) {
  // Vertical pages are drawn 700 by 1000 and horizontal ones 1400 by 500; 48 is the text size
  // handed to FontTextPage.
  const int width = language.vertical ? 700 : 1400, height = language.vertical ? 1000 : 500;
  imaging::Image page =
      testkit::FontTextPage(lines, width, height, language.font, language.face, 48, language.vertical);
  return page.IsValid() && page.Save(path, imaging::ImageFormat::Bmp);
}

double CharacterErrorRate(const std::string& reference, const std::string& read) {
  return ErrorRate(WithoutSpace(reference), WithoutSpace(read));
}

double CollapsedErrorRate(const std::string& reference, const std::string& read) {
  return ErrorRate(Collapsed(reference), Collapsed(read));
}

// Counts runs, not spaces. A run counts when its first white character follows a CJK character and
// a CJK character follows its last one on the same line, so "日 本  語" gives 2. A space at a line's
// end before a CJK line counts nothing, since each line is checked on its own.
int SpacesInsideCjkRuns(const std::string& read) {
  int spaces = 0;
  for (const std::string& line : LinesOf(read)) {
    const std::u16string text = win::Utf8ToUtf16(line);
    for (size_t i = 1; i < text.size(); ++i) {
      // Only the first white character of a run passes, because its predecessor is not white. The
      // while loop below skips to the run's end without moving i, and the later white characters
      // fail this test.
      if (!IsSpace(text[i]) || IsSpace(text[i - 1]) || !win::IsCjkCharacter(text[i - 1])) continue;
      size_t after = i;
      while (after < text.size() && IsSpace(text[after])) ++after;
      if (after < text.size() && win::IsCjkCharacter(text[after])) ++spaces;
    }
  }
  return spaces;
}

int DuplicatedLines(const std::string& reference, const std::string& read) {
  // A line's text may stand more than once on the page ("す。" ends one line and is part of others):
  // only the times the read text holds it beyond those the page holds it count.
  const std::u16string page = WithoutSpace(reference), all = WithoutSpace(read);
  // Counts overlapping matches, since each search restarts one unit past the last hit: "ああ" stands
  // twice in "あああ".
  auto occurrences = [](const std::u16string& text, const std::u16string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  };
  int duplicated = 0;
  for (const std::string& line : LinesOf(read)) {
    const std::u16string text = WithoutSpace(line);
    // Every copy of a repeated line counts. A line read twice that the page holds once gives 2 > 1
    // for both copies, which adds 2. A line absent from the page counts only when read at least
    // twice. The search covers the whole read without white space, so a match may span two read
    // lines.
    if (text.size() >= 2 && occurrences(all, text) > std::max(occurrences(page, text), 1)) ++duplicated;
  }
  return duplicated;
}

int LinesHalfMissing(const std::string& referenceLines, const std::string& read) {
  const std::u16string text = WithoutSpace(read);
  int missing = 0;
  for (const std::string& line : LinesOf(referenceLines)) {
    const std::u16string wanted = WithoutSpace(line);
    if (wanted.empty()) continue;
    // The least edit distance of the line from any stretch of the text: row 0 is free along the text.
    std::vector<size_t> row(text.size() + 1, 0), next(text.size() + 1);
    // next[0] = i lets the match start anywhere, with the line's first i characters deleted.
    // Taking the minimum over the last row lets it end anywhere, so the result is the best cost
    // against any stretch of the read.
    for (size_t i = 1; i <= wanted.size(); ++i) {
      next[0] = i;
      for (size_t j = 1; j <= text.size(); ++j) {
        next[j] =
            std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (wanted[i - 1] == text[j - 1] ? 0 : 1)});
      }
      std::swap(row, next);
    }
    // Missing when the best cost exceeds half the line: a six-character line costing 3 is found,
    // and costing 4 is missing. With an empty read the row has one cell holding the line's length,
    // so every non-empty line is missing.
    if (2 * *std::min_element(row.begin(), row.end()) > wanted.size()) ++missing;
  }
  return missing;
}

WordSpaces WordSpacesOf(const std::string& reference, const std::string& read) {
  // Each text as its characters, each marked when a space follows it.
  struct Marked {
    std::u16string characters;
    std::vector<bool> spaceAfter;
  };
  // Collapsed emits a space only between two characters, so back() always has a character to mark.
  auto marked = [](const std::string& text) {
    Marked m;
    for (char16_t c : Collapsed(text)) {
      if (c == u' ') {
        m.spaceAfter.back() = true;
      } else {
        m.characters.push_back(c);
        m.spaceAfter.push_back(false);
      }
    }
    return m;
  };
  const Marked a = marked(reference), b = marked(read);
  const size_t n = a.characters.size(), m = b.characters.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (size_t i = 1; i <= n; ++i) {
    for (size_t j = 1; j <= m; ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a.characters[i - 1] == b.characters[j - 1] ? 0 : 1)});
    }
  }
  // Back along one cheapest alignment; only characters read as printed tell about the space after them.
  WordSpaces spaces;
  // The walk prefers a diagonal step, then skipping a reference character, then skipping a read
  // one. It stops once either text is used up. A diagonal step between different characters counts
  // nothing. Example: reference "ab cd" against read "abcd" pairs all four characters. At b the
  // reference has a space and the read none, so missed is 1, Recall() is 0 and Precision() is 1.
  for (size_t i = n, j = m; i > 0 && j > 0;) {
    const bool same = a.characters[i - 1] == b.characters[j - 1];
    if (d[i][j] == d[i - 1][j - 1] + (same ? 0 : 1)) {
      // The last character of a text is followed by no word space.
      if (same && i < n && j < m) {
        if (a.spaceAfter[i - 1] && b.spaceAfter[j - 1]) ++spaces.found;
        if (!a.spaceAfter[i - 1] && b.spaceAfter[j - 1]) ++spaces.extra;
        if (a.spaceAfter[i - 1] && !b.spaceAfter[j - 1]) ++spaces.missed;
      }
      --i;
      --j;
    } else if (d[i][j] == d[i - 1][j] + 1) {
      --i;
    } else {
      --j;
    }
  }
  return spaces;
}

// Each occurrence is kept, so a stranger read three times appears three times; each read unit
// costs a linear search of the page text.
std::u16string CharactersNotOnThePage(const std::string& page, const std::string& read) {
  const std::u16string own = win::Utf8ToUtf16(page);
  std::u16string strangers;
  for (char16_t c : win::Utf8ToUtf16(read)) {
    const bool boxDrawing = c >= 0x2500 && c <= 0x257F;
    if (!IsSpace(c) && !boxDrawing && own.find(c) == std::u16string::npos) strangers.push_back(c);
  }
  return strangers;
}

// Only the path is quoted; the language goes into the command as given. Errors go to /dev/null,
// and any non-zero exit status gives an empty string, the same result as a page that reads as
// nothing.
std::string TesseractText(const std::string& path, const std::string& language) {
  std::string output;
  if (testkit::RunCommand("tesseract " + testkit::Quoted(path) + " stdout -l " + language + " 2>/dev/null",
                          &output) != 0) {
    return {};
  }
  return output;
}

// Binary mode keeps CR LF as written, and a file that cannot be opened reads as empty. rfind at
// position 0 tests only the first three bytes.
std::string ReadUtf8File(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

}  // namespace kvsdk::realpages
