/*
 * Supplies UTF-8 sample names and turns them into the bytes that a table in another charset would
 * hold. Tests join lists before or after encoding them; Encoded converts each text on its own with
 * a Recoder and throws at the first one that does not fit.
 */
#include "EncodingFixtures.h"

#include <stdexcept>

#include "Recoder.h"

namespace kernmark::layer::testing {

// These are 42 names, so a text joined after them is record 42, counted from 0, and the messages
// that LayerEncodingTest expects quote that number. The tests encode this list to both CP932 and
// EUC-JP, so a new name must exist in both.
std::vector<std::string> JapaneseNames() {
    return {"東京都", "千代田区",   "中央区",   "港区",     "新宿区",   "文京区",   "台東区",
            "墨田区", "江東区",     "品川区",   "目黒区",   "大田区",   "世田谷区", "渋谷区",
            "中野区", "杉並区",     "豊島区",   "北区",     "荒川区",   "板橋区",   "練馬区",
            "足立区", "葛飾区",     "江戸川区", "八王子市", "立川市",   "武蔵野市", "三鷹市",
            "青梅市", "府中市",     "調布市",   "町田市",   "小金井市", "日野市",   "国分寺市",
            "多摩市", "あきる野市", "西東京市", "奥多摩町", "青ヶ島村", "小笠原村", "ﾊｼ"};
}

// Each must fit CP1252. The € does (byte 80) but is not in ISO 8859-1, so the list tells the two
// apart.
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

std::string Encoded(const std::string& text, const std::string& charset) {
    Recoder recoder(charset, "UTF-8");
    const std::optional<std::string> bytes = recoder.Convert(text);
    if (!bytes) throw std::runtime_error(charset + " cannot hold " + text);
    return *bytes;
}

std::vector<std::string> Encoded(const std::vector<std::string>& texts, const std::string& charset) {
    std::vector<std::string> encoded;
    for (const std::string& text : texts) encoded.push_back(Encoded(text, charset));
    return encoded;
}

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
    // `a` is the function's own copy, so the caller's list keeps its length.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace kernmark::layer::testing
