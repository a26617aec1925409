#include "CommonRepertoire.h"

#include <gtest/gtest.h>

namespace kernmark::layer {
namespace {

TEST(CommonRepertoire, TheExtensionsCharactersAreBeyondIt) {
    struct Case {
        const char* charset;
        const char* text;  // UTF-8
        bool within;
    };
    // clang-format off
    const Case cases[] = {
        {"GB18030", "北京市朝阳区", true},
        {"GBK",     "广州",         true},
        {"GB18030", "Beijing 北京", true},
        {"GB18030", "愮戙揷嬫",     false},  // 千代田区 in CP932, read as GBK
        {"GB18030", "喆",           false},  // a name's character GB 2312 lacks
        {"CP949",   "서울특별시",   true},
        {"EUC-KR",  "부산",         true},
        {"CP949",   "똠방각하",     false},  // 똠: UHC's, not KS X 1001's
        {"CP932",   "愮戙揷嬫",     true},   // only GB18030 and CP949 are judged
        {"BIG5",    "喆",           true},
        {"GB18030", "",             true},
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(WithinCommonRepertoire(c.charset, c.text), c.within) << c.charset << " " << c.text;
}

}  // namespace
}  // namespace kernmark::layer
