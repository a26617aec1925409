#include "CodePage.h"

#include <gtest/gtest.h>

namespace kernmark::layer {
namespace {

TEST(CodePage, NamesTheEncodingTheTableDeclares) {
    const struct {
        const char* codePage;  // as shapelib reports it
        const char* charset;
    } cases[] = {
        {nullptr, ""},
        {"", ""},
        {"LDID/19", "CP932"},  // Japanese Shift-JIS
        {"LDID/123", "CP932"},
        {"LDID/3", "CP1252"},
        {"LDID/87", ""},   // "ANSI": the writer's own code page, which one is not said
        {"LDID/250", ""},  // not in the table
        {"932", "CP932"},  // ESRI's form: the Windows code page number
        {" 932\r", "CP932"},
        {"\xEF\xBB\xBF"
         "UTF-8",
         "UTF-8"},
        {"utf8", "UTF-8"},
        {"65001", "UTF-8"},
        {"SJIS", "CP932"},
        {"Shift_JIS", "CP932"},
        {"CP932", "CP932"},
        {"ANSI 1252", "CP1252"},
        {"ANSI", ""},
        {"OEM", ""},
        {"88591", "ISO-8859-1"},
        {"8859-15", "ISO-8859-15"},
        {"EUC-JP", "EUC-JP"},  // any other name is iconv's to judge
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharsetOfCodePage(c.codePage), c.charset) << (c.codePage ? c.codePage : "null");
}

}  // namespace
}  // namespace kernmark::layer
