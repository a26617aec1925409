/*
 * Supplies the UTF-8 name lists and the helpers that turn them into the bytes of a given charset.
 * A test passes a list through Encoded and gets what a table in that charset would hold; Joined
 * puts two lists together, before or after that. The lists are built afresh on each call and share
 * no state, so calls may come in any order. Several lists carry a few names on whose bytes
 * neighbouring charsets differ, and these decide what a test can tell apart, so replace names with
 * care.
 */
#include "EncodingFixtures.h"

#include <stdexcept>

#include "Recoder.h"

namespace kernmark::layer::testing {

// 東京都 is 93 8C 8B 9E 93 73 in CP932, and 93 cannot begin a UTF-8 character, so such a name rules
// UTF-8 out. The last entry does not: its CA BC reads as U+02BC.
std::vector<std::string> JapaneseNames() {
    return {"東京都", "千代田区",   "中央区",   "港区",     "新宿区",   "文京区",   "台東区",
            "墨田区", "江東区",     "品川区",   "目黒区",   "大田区",   "世田谷区", "渋谷区",
            "中野区", "杉並区",     "豊島区",   "北区",     "荒川区",   "板橋区",   "練馬区",
            "足立区", "葛飾区",     "江戸川区", "八王子市", "立川市",   "武蔵野市", "三鷹市",
            "青梅市", "府中市",     "調布市",   "町田市",   "小金井市", "日野市",   "国分寺市",
            "多摩市", "あきる野市", "西東京市", "奥多摩町", "青ヶ島村", "小笠原村", "ﾊｼ"};
}

// The € narrows the charsets that hold the whole list: CP1252 has it at 80 and ISO-8859-15 at A4,
// ISO-8859-1 not at all. Plain ASCII names such as Guadalupe have the same bytes in all three and
// tell nothing.
std::vector<std::string> WesternNames() {
    return {"Alto da Nação",
            "Amaro Branco",
            "Bonsucesso",
            "Caixa d'Água",
            "Guadalupe",
            "Jardim Atlântico",
            "Ouro Preto",
            "São Benedito",
            "Sítio Novo",
            "Águas Compridas",
            "Jatobá",
            "Córrego do Abacaxi",
            "Peña Señora €",
            "Côte d'Ivoire",
            "Curaçao",
            "Réunion",
            "São Tomé and Príncipe",
            "Besançon",
            "Zürich",
            "München",
            "Málaga",
            "Córdoba",
            "Kraków",
            "Ålesund",
            "Hérault",
            "Genève"};
}

// CP1250 and ISO-8859-2 agree on letters such as Ł (A3) and part on ą, ś and ź: the ź of Łódź is
// 9F in CP1250 and BC in ISO-8859-2. Łódź, Dąbrowa Górnicza, Elbląg and Ruda Śląska are the names
// that tell the two apart.
std::vector<std::string> PolishCzechNames() {
    return {"Łódź",
            "Kraków",
            "Wrocław",
            "Gdańsk",
            "Poznań",
            "Szczecin",
            "Bydgoszcz",
            "Białystok",
            "Częstochowa",
            "Gliwice",
            "Zabrze",
            "Bielsko-Biała",
            "Toruń",
            "Rzeszów",
            "Ruda Śląska",
            "Rybnik",
            "Tychy",
            "Dąbrowa Górnicza",
            "Płock",
            "Elbląg",
            "Opole",
            "Gorzów Wielkopolski",
            "Wałbrzych",
            "Zielona Góra",
            "Włocławek",
            "Tarnów",
            "Chorzów",
            "Kalisz",
            "Koszalin",
            "Legnica",
            "Praha",
            "Brno",
            "Ostrava",
            "Plzeň",
            "Liberec",
            "Olomouc",
            "České Budějovice",
            "Hradec Králové",
            "Ústí nad Labem",
            "Pardubice",
            "Zlín",
            "Havířov",
            "Kladno",
            "Most",
            "Opava",
            "Frýdek-Místek",
            "Karviná",
            "Jihlava",
            "Třebíč",
            "Děčín",
            "Přerov",
            "Chomutov",
            "Mladá Boleslav",
            "Prostějov"};
}

// The letters are the cedilla forms, ş (BA) and ţ (FE), the same bytes in ISO-8859-2 and CP1250.
// The comma-below ș and ț are other code points, which neither charset holds, so names retyped
// with them could not be encoded.
std::vector<std::string> RomanianNames() {
    return {"Bucureşti", "Cluj-Napoca", "Timişoara",      "Iaşi",        "Constanţa",    "Craiova",
            "Braşov",    "Galaţi",      "Ploieşti",       "Oradea",      "Brăila",       "Arad",
            "Piteşti",   "Sibiu",       "Bacău",          "Târgu Mureş", "Baia Mare",    "Buzău",
            "Botoşani",  "Satu Mare",   "Râmnicu Vâlcea", "Suceava",     "Piatra Neamţ", "Drobeta-Turnu Severin",
            "Focşani",   "Târgovişte",  "Tulcea",         "Reşiţa"};
}

// Each charset puts the letters elsewhere: М is CC in CP1251, ED in KOI8-R and BC in ISO-8859-5.
// CC is a letter in KOI8-R too, л, so a wrong reading still decodes, to the wrong letters.
std::vector<std::string> RussianNames() {
    return {"Москва",       "Санкт-Петербург", "Новосибирск",
            "Екатеринбург", "Казань",          "Нижний Новгород",
            "Челябинск",    "Красноярск",      "Самара",
            "Уфа",          "Ростов-на-Дону",  "Омск",
            "Краснодар",    "Воронеж",         "Пермь",
            "Волгоград",    "Саратов",         "Тюмень",
            "Тольятти",     "Ижевск",          "Барнаул",
            "Ульяновск",    "Иркутск",         "Хабаровск",
            "Ярославль",    "Владивосток",     "Махачкала",
            "Томск",        "Оренбург",        "Кемерово",
            "Новокузнецк",  "Рязань",          "Набережные Челны",
            "Астрахань",    "Пенза",           "Киров",
            "Липецк",       "Чебоксары",       "Калининград",
            "Тула"};
}

// CP1253 and ISO-8859-7 differ here in Ά alone, A2 in the first and B6 in the second, so Άργος and
// Άρτα are the names that separate them.
std::vector<std::string> GreekNames() {
    return {"Αθήνα",   "Θεσσαλονίκη", "Πάτρα",          "Ηράκλειο", "Λάρισα",    "Βόλος",    "Ιωάννινα", "Τρίκαλα",
            "Χαλκίδα", "Σέρρες",      "Αλεξανδρούπολη", "Ξάνθη",    "Κατερίνη",  "Καλαμάτα", "Καβάλα",   "Χανιά",
            "Λαμία",   "Κομοτηνή",    "Ρόδος",          "Αγρίνιο",  "Δράμα",     "Βέροια",   "Κοζάνη",   "Καρδίτσα",
            "Ρέθυμνο", "Πτολεμαΐδα",  "Τρίπολη",        "Κόρινθος", "Γιαννιτσά", "Μυτιλήνη", "Χίος",     "Σαλαμίνα",
            "Πύργος",  "Άργος",       "Άρτα",           "Πρέβεζα"};
}

// CP1254 has İ at DD, where CP1252 has Ý, and ş at FE, where CP1252 has þ. Misread, these bytes
// still give letters: Ýstanbul.
std::vector<std::string> TurkishNames() {
    return {"İstanbul",  "Ankara",         "İzmir",         "Bursa",      "Antalya",  "Konya",     "Gaziantep",
            "Şanlıurfa", "Kocaeli",        "Mersin",        "Diyarbakır", "Hatay",    "Manisa",    "Kayseri",
            "Samsun",    "Balıkesir",      "Kahramanmaraş", "Van",        "Aydın",    "Denizli",   "Sakarya",
            "Tekirdağ",  "Muğla",          "Eskişehir",     "Mardin",     "Malatya",  "Trabzon",   "Erzurum",
            "Ordu",      "Afyonkarahisar", "Sivas",         "Tokat",      "Adıyaman", "Zonguldak", "Kütahya",
            "Çorum",     "Elazığ",         "Çanakkale",     "Düzce",      "Uşak",     "Iğdır",     "Niğde"};
}

// The umlauts and ß have the same bytes in ISO-8859-1, ISO-8859-15 and CP1252. The names with €
// separate them: it is A4 in ISO-8859-15, which ISO-8859-1 reads as ¤, and 80 in CP1252.
std::vector<std::string> GermanEuroNames() {
    return {"München",   "Köln",          "Düsseldorf",  "Nürnberg",           "Mönchengladbach", "Lübeck",
            "Göttingen", "Würzburg",      "Fürth",       "Saarbrücken",        "Osnabrück",       "Tübingen",
            "Gütersloh", "Lüneburg",      "Bückeburg",   "Straße der Einheit", "Großenhain",      "Weißenfels",
            "Meißen",    "Gießen",        "Zweibrücken", "Königswinter",       "Jülich",          "Überlingen",
            "Öhringen",  "Ärztehaus Süd", "Maut 5 €",    "Eintritt 12 €",      "Parkhaus 2 €",    "Bäckerei Müller"};
}

// These are syllables of KS X 1001, so CP949, which extends EUC-KR, gives the same bytes as
// EUC-KR.
std::vector<std::string> KoreanNames() {
    return {"서울특별시",     "부산광역시", "대구광역시",     "인천광역시", "광주광역시", "대전광역시", "울산광역시",
            "세종특별자치시", "경기도",     "강원도",         "충청북도",   "충청남도",   "전라북도",   "전라남도",
            "경상북도",       "경상남도",   "제주특별자치도", "수원시",     "성남시",     "고양시",     "용인시",
            "부천시",         "안산시",     "안양시",         "남양주시",   "화성시",     "평택시",     "의정부시",
            "시흥시",         "파주시",     "김포시",         "광명시",     "광주시",     "군포시",     "하남시",
            "오산시",         "종로구",     "중구",           "용산구",     "성동구",     "광진구",     "동대문구"};
}

// 太原 is CC AB D4 AD in GBK, which as UTF-8 reads as U+032B and U+052D. With 市 (CA D0) the name is
// no valid UTF-8, since D0 cannot follow CA, so 太原 and 太原市 are not interchangeable.
std::vector<std::string> SimplifiedChineseNames() {
    return {"北京市", "天津市",   "上海市", "重庆市", "石家庄市", "太原市", "呼和浩特市", "沈阳市",
            "长春市", "哈尔滨市", "南京市", "杭州市", "合肥市",   "福州市", "南昌市",     "济南市",
            "郑州市", "武汉市",   "长沙市", "广州市", "南宁市",   "海口市", "成都市",     "贵阳市",
            "昆明市", "拉萨市",   "西安市", "兰州市", "西宁市",   "银川市", "乌鲁木齐市", "大连市",
            "青岛市", "宁波市",   "厦门市", "深圳市", "苏州市",   "无锡市", "太原",       "佛山市"};
}

// Big5's second byte can fall in the ASCII range: 北 is A5 5F, and 5F alone is an underscore. Code
// that takes each byte under 80 for ASCII would misread such names.
std::vector<std::string> TraditionalChineseNames() {
    return {"臺北市", "新北市", "桃園市", "臺中市", "臺南市", "高雄市", "基隆市", "新竹市", "嘉義市", "新竹縣",
            "苗栗縣", "彰化縣", "南投縣", "雲林縣", "嘉義縣", "屏東縣", "宜蘭縣", "花蓮縣", "臺東縣", "澎湖縣",
            "金門縣", "連江縣", "中正區", "大同區", "中山區", "松山區", "大安區", "萬華區", "信義區", "士林區",
            "北投區", "內湖區", "南港區", "文山區", "板橋區", "三重區", "永和區", "中和區", "新莊區", "新店區"};
}

// Converts with a Recoder made for this call, so no state passes from one text to the next.
std::string Encoded(const std::string& text, const std::string& charset) {
    Recoder recoder(charset, "UTF-8");
    const std::optional<std::string> bytes = recoder.Convert(text);
    // A failed conversion must not pass for an empty text, which a test would take for table
    // bytes.
    if (!bytes) throw std::runtime_error(charset + " cannot hold " + text);
    return *bytes;
}

// Goes through the overload above text by text, so order and count are kept; the first text the
// charset cannot hold throws, and no list is returned.
std::vector<std::string> Encoded(const std::vector<std::string>& texts, const std::string& charset) {
    std::vector<std::string> encoded;
    for (const std::string& text : texts) encoded.push_back(Encoded(text, charset));
    return encoded;
}

// The first list is taken by value, so the caller's stays as it was, even when one list is passed
// for both. Duplicates stay: {x} and {y, x} give {x, y, x}.
std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace kernmark::layer::testing
