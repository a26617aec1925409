#include "CodePage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "TextDecoder.h"

namespace kernmark::layer {

namespace {

// Language driver IDs and their Windows code pages, from the dBase and
// ESRI tables. ID 87 is missing on purpose: it means "ANSI", the code page
// of whatever system wrote the file, which on a Japanese system is CP932
// and elsewhere something else, so it names no encoding.
struct LanguageDriver {
    int id;
    int codePage;
};
constexpr LanguageDriver kLanguageDrivers[] = {
    {1, 437},   {2, 850},    {3, 1252},   {8, 865},    {9, 437},    {10, 850},   {11, 437},   {13, 437},  {14, 850},
    {15, 437},  {16, 850},   {17, 437},   {18, 850},   {19, 932},   {20, 850},   {21, 437},   {22, 850},  {23, 865},
    {24, 437},  {25, 437},   {26, 850},   {27, 437},   {28, 863},   {29, 850},   {31, 852},   {34, 852},  {35, 852},
    {36, 860},  {37, 850},   {38, 866},   {55, 850},   {64, 852},   {77, 936},   {78, 949},   {79, 950},  {80, 874},
    {88, 1252}, {89, 1252},  {100, 852},  {101, 866},  {102, 865},  {103, 861},  {106, 737},  {107, 857}, {108, 863},
    {120, 950}, {121, 949},  {122, 936},  {123, 932},  {124, 874},  {125, 1255}, {126, 1256}, {134, 737}, {135, 852},
    {136, 857}, {200, 1250}, {201, 1251}, {202, 1254}, {203, 1253}, {204, 1257},
};

std::string CharsetOfNumber(std::string_view digits) {
    // ESRI writes ISO 8859 parts as 88591, 88592, ...
    if (digits.size() > 4 && digits.substr(0, 4) == "8859") return "ISO-8859-" + std::string(digits.substr(4));
    if (digits == "65001") return "UTF-8";
    return "CP" + std::string(digits);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

}  // namespace

std::string CharsetOfCodePage(const char* codePage) {
    if (!codePage) return "";
    std::string_view text = codePage;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);

    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });

    if (upper.rfind("LDID/", 0) == 0) {
        const int id = std::atoi(upper.c_str() + 5);
        for (const LanguageDriver& driver : kLanguageDrivers)
            if (driver.id == id) return "CP" + std::to_string(driver.codePage);
        return "";
    }
    // "ANSI" and "OEM" alone name the writer's system code page, not an encoding.
    if (upper.empty() || upper == "ANSI" || upper == "OEM") return "";
    for (std::string_view prefix : {"ANSI ", "OEM "})
        if (upper.rfind(prefix, 0) == 0 && AllDigits(std::string_view(upper).substr(prefix.size())))
            return CharsetOfNumber(std::string_view(upper).substr(prefix.size()));
    if (AllDigits(upper)) return CharsetOfNumber(upper);
    if (upper == "UTF8") return "UTF-8";
    // Every name of Shift-JIS means Microsoft's variant in practice: CP932
    // reads 0x5C as a backslash, where strict Shift_JIS reads a yen sign.
    for (const char* name : {"SJIS", "SHIFT_JIS", "SHIFT-JIS", "MS932", "WINDOWS-31J", "MS_KANJI"})
        if (upper == name) return "CP932";
    if (upper.rfind("8859-", 0) == 0) return "ISO-" + upper;
    return std::string(text);
}

std::string CpgTextOf(const std::string& charset) {
    std::string upper = charset;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    if (NamesUtf8(charset)) return "UTF-8";
    // GDAL reads a number as a Windows code page only in these ranges.
    if (upper.rfind("CP", 0) == 0 && AllDigits(std::string_view(upper).substr(2))) {
        const int number = std::atoi(upper.c_str() + 2);
        if ((number >= 437 && number <= 950) || (number >= 1250 && number <= 1258)) return upper.substr(2);
    }
    if (upper.rfind("ISO-8859-", 0) == 0 && AllDigits(std::string_view(upper).substr(9)))
        return "8859" + upper.substr(9);
    return charset;
}

}  // namespace kernmark::layer
