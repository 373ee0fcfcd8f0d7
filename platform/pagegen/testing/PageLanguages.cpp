// The languages, their fonts and their sample texts. The texts are plain sentences written for these
// pages: common words and characters, no question marks (a "?" in a text layer counts as a stand-in).
#include "PageLanguages.h"

#include <algorithm>
#include <cctype>

namespace pagegen {
namespace {

// The directory constants end in '/' so that a file name is appended with +; the two IPA constants
// are whole file paths and are used as they stand.
const std::string kUrw = "/usr/share/fonts/opentype/urw-base35/";
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";
const std::string kNoto = "/usr/share/fonts/opentype/noto/";
const std::string kIpaGothic = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const std::string kIpaMincho = "/usr/share/fonts/opentype/ipafont-mincho/ipam.ttf";
const std::string kNanum = "/usr/share/fonts/truetype/nanum/";

// A typeface of face `index` of its files; without a bold file ("") its bold is drawn from the regular.
Typeface MakeTypeface(const std::string& name, const std::string& regular, const std::string& bold,
                      int index = 0) {
  Typeface face;
  face.name = name;
  face.regular.path = regular;
  face.regular.index = index;
  // The bold file is opened at the same face index as the regular one, so a regular and a bold
  // collection must list their faces in the same order.
  if (!bold.empty()) face.bold = FontFace{bold, index};
  return face;
}

// Noto's CJK collections hold one face per region: Japanese 0, Korean 1, Simplified 2, Traditional 3.
Typeface NotoSerif(int index) {
  // The region index goes to both files, so NotoSerif(1) is the Korean face of the regular and of
  // the bold collection.
  return MakeTypeface("Noto Serif CJK", kNoto + "NotoSerifCJK-Regular.ttc", kNoto + "NotoSerifCJK-Bold.ttc",
                      index);
}
Typeface NotoSans(int index) {
  return MakeTypeface("Noto Sans CJK", kNoto + "NotoSansCJK-Regular.ttc", kNoto + "NotoSansCJK-Bold.ttc",
                      index);
}

// Three serif faces, so a Latin language's serif typeface index runs from 0 to 2 and its sans
// index, from LatinSans, over 0 and 1. Each call builds new vectors, and each Latin language gets
// its own copy through Latin.
std::vector<Typeface> LatinSerif() {
  return {MakeTypeface("Nimbus Roman", kUrw + "NimbusRoman-Regular.otf", kUrw + "NimbusRoman-Bold.otf"),
          MakeTypeface("DejaVu Serif", kDejaVu + "DejaVuSerif.ttf", kDejaVu + "DejaVuSerif-Bold.ttf"),
          MakeTypeface("P052", kUrw + "P052-Roman.otf", kUrw + "P052-Bold.otf")};
}
// Two faces, one fewer than LatinSerif, so a sans typeface index for a Latin language stops at 1.
std::vector<Typeface> LatinSans() {
  return {MakeTypeface("Nimbus Sans", kUrw + "NimbusSans-Regular.otf", kUrw + "NimbusSans-Bold.otf"),
          MakeTypeface("DejaVu Sans", kDejaVu + "DejaVuSans.ttf", kDejaVu + "DejaVuSans-Bold.ttf")};
}

// Each sentence ends with a full stop. English holds 14 sentences and the other Latin languages
// hold 10 each, so the lists do not need one length. EnglishKv and English share this list.
const std::vector<std::string> kEnglishSentences = {
    "The library opens at nine and closes late on Thursday evenings.",
    "Our new office is on the third floor, next to the small garden.",
    "Please bring your ticket and a photo card to the front desk.",
    "The river was high after the storm, so the old bridge stayed closed.",
    "Every child in the class planted a tree near the school gate.",
    "The report shows that sales grew by twelve percent last year.",
    "She walked along the harbour and watched the fishing boats return.",
    "A short train ride takes you from the airport to the city centre.",
    "The committee agreed to meet again at the end of the month.",
    "Fresh bread and warm soup were served to every guest at noon.",
    "He kept his notes in a blue folder on the kitchen table.",
    "The museum will show old maps and letters from the town archive.",
    "Heavy snow is expected in the hills during the coming weekend.",
    "Workers repaired the roof of the station before the winter.",
};
// Six headings per language, none ending with a full stop, unlike the sentences.
const std::vector<std::string> kEnglishHeadings = {"Annual Report", "Notes on the Meeting", "Town News",
                                                   "Library Hours", "A Short History",      "Travel Advice"};
// Every language has twelve entries, and in each the digits 1250 are ninth; they read the same in
// every script.
const std::vector<std::string> kEnglishWords = {"Name",  "Address", "Date", "Amount", "Total",  "Paper",
                                                "Water", "Garden",  "1250", "March",  "Bridge", "Station"};

// Ten sentences. Their accents and elisions (l'école, l'aéroport) are compared as code points like
// any other letter.
const std::vector<std::string> kFrenchSentences = {
    "La bibliothèque ouvre à neuf heures et ferme tard le jeudi soir.",
    "Notre nouveau bureau se trouve au troisième étage, près du jardin.",
    "Les enfants ont planté un arbre devant l'école au début du printemps.",
    "Le rapport montre que les ventes ont augmenté de douze pour cent.",
    "Elle se promenait le long du port en regardant rentrer les bateaux.",
    "Un court trajet en train relie l'aéroport au centre de la ville.",
    "Le comité a décidé de se réunir de nouveau à la fin du mois.",
    "Du pain frais et une soupe chaude ont été servis à midi.",
    "Le musée présentera des cartes anciennes et des lettres de la ville.",
    "De fortes chutes de neige sont prévues dans les collines ce week-end.",
};
const std::vector<std::string> kFrenchHeadings = {"Rapport annuel",        "Notes de la réunion",
                                                  "Nouvelles de la ville", "Horaires",
                                                  "Petite histoire",       "Conseils de voyage"};
// These match the English words in meaning and order (Montant for Amount, Gare for Station), not
// in spelling.
const std::vector<std::string> kFrenchWords = {"Nom", "Adresse", "Date", "Montant", "Total", "Papier",
                                               "Eau", "Jardin",  "1250", "Mars",    "Pont",  "Gare"};

// This list holds ß (schließt) and umlauts, which Comparable compares as single code points, not
// as bytes.
const std::vector<std::string> kGermanSentences = {
    "Die Bibliothek öffnet um neun Uhr und schließt am Donnerstag spät.",
    "Unser neues Büro liegt im dritten Stock neben dem kleinen Garten.",
    "Die Kinder haben im Frühling einen Baum vor der Schule gepflanzt.",
    "Der Bericht zeigt, dass der Umsatz um zwölf Prozent gestiegen ist.",
    "Sie ging am Hafen entlang und sah den Fischerbooten zu.",
    "Eine kurze Fahrt mit dem Zug führt vom Flughafen in die Stadt.",
    "Der Ausschuss will sich am Ende des Monats wieder treffen.",
    "Zum Mittagessen gab es frisches Brot und eine warme Suppe.",
    "Das Museum zeigt alte Karten und Briefe aus dem Stadtarchiv.",
    "Am Wochenende wird in den Bergen starker Schneefall erwartet.",
};
const std::vector<std::string> kGermanHeadings = {"Jahresbericht",    "Notizen zur Sitzung",
                                                  "Aus der Stadt",    "Öffnungszeiten",
                                                  "Kurze Geschichte", "Hinweise für Reisende"};
const std::vector<std::string> kGermanWords = {"Name",   "Anschrift", "Datum", "Betrag", "Summe",  "Papier",
                                               "Wasser", "Garten",    "1250",  "März",   "Brücke", "Bahnhof"};

// Accented vowels and ñ (niños) are compared as code points, as in the other Latin lists.
const std::vector<std::string> kSpanishSentences = {
    "La biblioteca abre a las nueve y cierra tarde los jueves.",
    "Nuestra nueva oficina está en el tercer piso, junto al jardín.",
    "Los niños plantaron un árbol delante de la escuela en primavera.",
    "El informe muestra que las ventas crecieron un doce por ciento.",
    "Ella caminaba por el puerto y miraba volver a los barcos.",
    "Un corto viaje en tren lleva del aeropuerto al centro de la ciudad.",
    "El comité acordó reunirse otra vez a finales de mes.",
    "Al mediodía se sirvió pan fresco y una sopa caliente.",
    "El museo mostrará mapas antiguos y cartas del archivo municipal.",
    "Se espera mucha nieve en las montañas durante el fin de semana.",
};
const std::vector<std::string> kSpanishHeadings = {"Informe anual",         "Notas de la reunión",
                                                   "Noticias de la ciudad", "Horario",
                                                   "Breve historia",        "Consejos de viaje"};
const std::vector<std::string> kSpanishWords = {"Nombre", "Dirección", "Fecha",  "Importe",
                                                "Total",  "Papel",     "Agua",   "Jardín",
                                                "1250",   "Marzo",     "Puente", "Estación"};

// Japanese written without long-vowel marks and brackets, which change their form when set vertically.
const std::vector<std::string> kJapaneseSentences = {
    "今日は朝から雨が降っていたので、私は駅まで歩いて行きました。",
    "この町には古い寺と静かな公園があり、多くの人が訪れます。",
    "新しい計画について、来週の会議で詳しく説明する予定です。",
    "子供たちは川の近くで魚を見つけて、とても喜んでいました。",
    "春になると、山の桜が一斉に咲いて町全体が明るくなります。",
    "図書館で本を借りて、週末に家でゆっくり読むつもりです。",
    "私たちは毎朝七時に起きて、家族と一緒に朝ご飯を食べます。",
    "市役所の窓口は午前九時から午後五時まで開いています。",
    "先生は学生の質問に丁寧に答え、次の問題を黒板に書きました。",
    "天気が良い日には、海辺の道を自転車で走るのが好きです。",
    "会社の前に新しい店ができて、昼休みに行く人が増えました。",
    "長い旅の後で、彼は故郷の家に帰って両親と話をしました。",
};
// Written without spaces, like all Japanese text here, to match the language's Spacing::None.
const std::vector<std::string> kJapaneseHeadings = {"会議の報告", "春の行事について", "新しい計画",
                                                    "市民の声",   "図書館の案内",     "地域の歴史"};
// The sixth and seventh entries are city names; each CJK list puts its own cities in these two
// slots.
const std::vector<std::string> kJapaneseWords = {"氏名", "住所", "日付", "金額", "合計", "東京",
                                                 "大阪", "備考", "1250", "三月", "数量", "電話"};

// Words are parted by spaces, matching the Spacing::Words given below. ScorePage by language
// ignores these spaces when it looks for lines, but counts them in the error rate.
const std::vector<std::string> kKoreanSentences = {
    "오늘 아침에는 비가 와서 우리는 버스를 타고 학교에 갔습니다.",
    "이 도시에는 오래된 절과 조용한 공원이 있어서 많은 사람들이 찾아옵니다.",
    "새로운 계획에 대해서는 다음 주 회의에서 자세히 설명할 예정입니다.",
    "아이들은 강가에서 작은 물고기를 보고 매우 기뻐했습니다.",
    "봄이 되면 산에 꽃이 피고 마을 전체가 밝아집니다.",
    "도서관에서 책을 빌려 주말에 집에서 천천히 읽으려고 합니다.",
    "우리 가족은 매일 아침 일곱 시에 일어나 함께 밥을 먹습니다.",
    "시청 민원실은 오전 아홉 시부터 오후 다섯 시까지 문을 엽니다.",
    "선생님은 학생들의 질문에 친절하게 대답하고 다음 문제를 칠판에 썼습니다.",
    "날씨가 좋은 날에는 바닷가 길을 자전거로 달리는 것을 좋아합니다.",
    "회사 앞에 새 가게가 생겨서 점심시간에 가는 사람이 많아졌습니다.",
    "긴 여행을 마치고 그는 고향 집에 돌아가 부모님과 이야기를 나누었습니다.",
};
// Headings keep their word spaces, like the Korean sentences.
const std::vector<std::string> kKoreanHeadings = {"회의 보고",     "봄 행사 안내",     "새로운 계획",
                                                  "시민의 목소리", "도서관 이용 안내", "지역의 역사"};
const std::vector<std::string> kKoreanWords = {"이름", "주소", "날짜", "금액", "합계", "서울",
                                               "부산", "비고", "1250", "삼월", "수량", "전화"};

// The same twelve sentences as kTraditionalSentences, in the same order, in simplified characters.
// Their full-width comma (，) is a full-width ASCII form, which Comparable turns into ','.
const std::vector<std::string> kSimplifiedSentences = {
    "今天早上下雨了，我们坐公共汽车去学校。",
    "这个城市有一座古老的寺庙和一个安静的公园，每天都有很多人来参观。",
    "关于新的计划，我们将在下周的会议上详细说明。",
    "孩子们在河边看到了小鱼，感到非常高兴。",
    "春天到了，山上的花都开了，整个城市变得明亮起来。",
    "我从图书馆借了几本书，打算周末在家里慢慢地读。",
    "我们全家每天早上七点起床，一起吃早饭。",
    "市政府的服务窗口从上午九点开放到下午五点。",
    "老师认真地回答了学生的问题，然后把下一道题写在黑板上。",
    "天气好的时候，我喜欢骑自行车沿着海边的小路走。",
    "公司门口开了一家新商店，中午去买东西的人越来越多。",
    "经过长途旅行以后，他回到家乡，和父母谈了很久。",
};
// Six headings without spaces, paired in order with the traditional ones.
const std::vector<std::string> kSimplifiedHeadings = {"会议报告", "春季活动通知",   "新的计划",
                                                      "市民来信", "图书馆使用说明", "地方历史"};
const std::vector<std::string> kSimplifiedWords = {"姓名", "地址", "日期", "金额", "合计", "北京",
                                                   "上海", "备注", "1250", "三月", "数量", "电话"};

// Line for line the simplified sentences in traditional characters (我們 for 我们), so the two Chinese
// languages print the same text in two scripts.
const std::vector<std::string> kTraditionalSentences = {
    "今天早上下雨了，我們坐公共汽車去學校。",
    "這個城市有一座古老的寺廟和一個安靜的公園，每天都有很多人來參觀。",
    "關於新的計畫，我們將在下週的會議上詳細說明。",
    "孩子們在河邊看到了小魚，感到非常高興。",
    "春天到了，山上的花都開了，整個城市變得明亮起來。",
    "我從圖書館借了幾本書，打算週末在家裡慢慢地讀。",
    "我們全家每天早上七點起床，一起吃早飯。",
    "市政府的服務窗口從上午九點開放到下午五點。",
    "老師認真地回答了學生的問題，然後把下一道題寫在黑板上。",
    "天氣好的時候，我喜歡騎自行車沿著海邊的小路走。",
    "公司門口開了一家新商店，中午去買東西的人越來越多。",
    "經過長途旅行以後，他回到家鄉，和父母談了很久。",
};
const std::vector<std::string> kTraditionalHeadings = {"會議報告", "春季活動通知",   "新的計畫",
                                                       "市民來信", "圖書館使用說明", "地方歷史"};
// Same slots as the simplified words, with Taipei and Kaohsiung in place of Beijing and Shanghai.
const std::vector<std::string> kTraditionalWords = {"姓名", "地址", "日期", "金額", "合計", "台北",
                                                    "高雄", "備註", "1250", "三月", "數量", "電話"};

// Fills LanguageInfo by position, so the braces follow the struct's field order: language, name,
// the tesseract language, "" for the vertical one (Latin text is only set across), Spacing::Words,
// then the faces and the texts. Reordering LanguageInfo's fields would shift these values without
// a compile error where the types still match.
LanguageInfo Latin(Language language, const std::string& name, const std::string& tesseract,
                   const std::vector<std::string>& sentences, const std::vector<std::string>& headings,
                   const std::vector<std::string>& words, const std::vector<std::string>& shortEnds) {
  return {language,    name,      tesseract, "",    Spacing::Words, LatinSerif(),
          LatinSans(), sentences, headings,  words, shortEnds};
}

// The entries must stand in the order of Language, because InfoOf indexes this vector by the
// enum's value: Japanese 0, Korean 1, SimplifiedChinese 2, TraditionalChinese 3, then EnglishKv 4
// through Spanish 8. A new language must go in at the same place in both.
std::vector<LanguageInfo> MakeLanguages() {
  // Passing "" leaves bold empty, so the two IPA faces have no bold file of their own.
  const Typeface ipaMincho = MakeTypeface("IPA Mincho", kIpaMincho, "");
  const Typeface ipaGothic = MakeTypeface("IPA Gothic", kIpaGothic, "");
  // Korean pairs a Nanum face (typeface 0) with Noto's Korean face (typeface 1). Japanese pairs
  // IPA with Noto face 0, and each Chinese script has only its Noto face, so there typeface 0 is
  // the only choice.
  const Typeface nanumMyeongjo =
      MakeTypeface("Nanum Myeongjo", kNanum + "NanumMyeongjo.ttf", kNanum + "NanumMyeongjoBold.ttf");
  const Typeface nanumGothic =
      MakeTypeface("Nanum Gothic", kNanum + "NanumGothic.ttf", kNanum + "NanumGothicBold.ttf");
  // A CJK paragraph's last line is one or two characters cut from its last sentence; shortEnds is unused.
  return {
      {Language::Japanese,
       "japanese",
       "jpn",
       "jpn_vert",
       Spacing::None,
       {ipaMincho, NotoSerif(0)},
       {ipaGothic, NotoSans(0)},
       kJapaneseSentences,
       kJapaneseHeadings,
       kJapaneseWords,
       {}},
      {Language::Korean,
       "korean",
       "kor",
       "",
       Spacing::Words,
       {nanumMyeongjo, NotoSerif(1)},
       {nanumGothic, NotoSans(1)},
       kKoreanSentences,
       kKoreanHeadings,
       kKoreanWords,
       {"끝.", "네.", "좋다."}},
      {Language::SimplifiedChinese,
       "schinese",
       "chi_sim",
       "chi_sim_vert",
       Spacing::None,
       {NotoSerif(2)},
       {NotoSans(2)},
       kSimplifiedSentences,
       kSimplifiedHeadings,
       kSimplifiedWords,
       {}},
      {Language::TraditionalChinese,
       "tchinese",
       "chi_tra",
       "chi_tra_vert",
       Spacing::None,
       {NotoSerif(3)},
       {NotoSans(3)},
       kTraditionalSentences,
       kTraditionalHeadings,
       kTraditionalWords,
       {}},
      Latin(Language::EnglishKv, "english(KV)", "eng", kEnglishSentences, kEnglishHeadings, kEnglishWords,
            {"it.", "on.", "so.", "up."}),
      Latin(Language::English, "english", "eng", kEnglishSentences, kEnglishHeadings, kEnglishWords,
            {"it.", "on.", "so.", "up."}),
      Latin(Language::French, "french", "fra", kFrenchSentences, kFrenchHeadings, kFrenchWords,
            {"là.", "oui.", "ici."}),
      Latin(Language::German, "german", "deu", kGermanSentences, kGermanHeadings, kGermanWords,
            {"ja.", "so.", "da."}),
      Latin(Language::Spanish, "spanish", "spa", kSpanishSentences, kSpanishHeadings, kSpanishWords,
            {"sí.", "ya.", "yo."}),
  };
}

}  // namespace

// Built on the first call and kept for the program's life. A function-local static is initialised
// once even when threads call this together, so references handed out here and by InfoOf stay
// valid.
const std::vector<LanguageInfo>& Languages() {
  static const std::vector<LanguageInfo> languages = MakeLanguages();
  return languages;
}

// Casts the enum to an index into Languages(): Language::French is 6, the seventh entry, which is
// French's info. This holds only while MakeLanguages keeps the enum's order.
const LanguageInfo& InfoOf(Language language) { return Languages()[static_cast<size_t>(language)]; }

// Both names are lowercased before they are compared, so "SCHINESE" or "English(kv)" finds its
// language. The first matching entry wins, and no two entries share a name.
std::optional<Language> LanguageNamed(const std::string& name) {
  auto lower = [](std::string text) {
    // The cast to unsigned char keeps bytes above 127, such as those of UTF-8 text, valid input
    // for std::tolower; in the default C locale they are left as they are.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
  };
  for (const LanguageInfo& info : Languages()) {
    if (lower(info.name) == lower(name)) return info.language;
  }
  return std::nullopt;
}

}  // namespace pagegen
