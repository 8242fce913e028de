#include <fstream>
#include <string>

#include "news/RegionData.h"
#include "tests/unit/TestSupport.h"

namespace {

class RegionList : public GrabberTest {
protected:
    void WriteList(const std::string& bytes) {
        std::ofstream(m_dir + "chinaaddress.txt", std::ios::binary) << bytes;
    }
    std::vector<std::string> Fill(const char* key) {
        CollectedList list;
        FillCityList(m_dir.c_str(), key, list);
        return list.items;
    }
};

}  // namespace

TEST_F(RegionList, EmbeddedTextIsTheShippedFile) {
    const std::string text = Bytes(EmbeddedRegionList());
    EXPECT_EQ(text.size(), 2368u);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 65);
    EXPECT_EQ(text.substr(text.size() - 6), "\r\n\xC9\xCF\xBA\xA3");  // ends in 上海 without a line end
    EXPECT_EQ(text, ReadWholeFile(VANTREL_FIXTURES "/../../res/chinaaddress.txt"));
}

TEST_F(RegionList, RegionsOfTheShippedList) {
    WriteList(Bytes(EmbeddedRegionList()));
    struct Case {
        const char* key;
        size_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"青海省", 8, "西宁", "玉树"},      // 格尔木 has no blank after it
        {"广东省", 21, "广州", "湛江"},
        {"海南省", 21, "海口", "南沙"},
        {"四川省", 21, "成都", "阿坝"},
        {"宁夏省", 5, "银川", "吴忠"},
        {"台湾省", 18, "台北市", "屏东"},
        {"内蒙古省", 12, "呼和浩特", "乌兰察布"},
        {"河北省", 11, "石家庄", "邯郸"},
        {"北京", 1, "北京", "北京"},
        {"香港", 1, "香港", "香港"},
        {"上海", 1, "上海", "上海"},
        {"深圳省", 1, "深圳省", "深圳省"},  // no heading: the key itself
    };
    for (const Case& c : cases) {
        const std::vector<std::string> items = Fill(c.key);
        ASSERT_EQ(items.size(), c.count) << c.key;
        EXPECT_EQ(items.front(), c.first) << c.key;
        EXPECT_EQ(items.back(), c.last) << c.key;
    }
    const std::vector<std::string> taiwan = Fill("台湾省");
    EXPECT_NE(std::find(taiwan.begin(), taiwan.end(), "台中市"), taiwan.end());
    EXPECT_NE(std::find(taiwan.begin(), taiwan.end(), "台中"), taiwan.end());
    EXPECT_EQ(Fill("广东省"), Fill("广东省")) << "a second fill must not add to the first";
}

TEST_F(RegionList, ReadingRules) {
    struct Case {
        const char* name;
        std::string file;
        const char* key;
        std::vector<std::string> items;
    };
    const Case cases[] = {
        {"two blanks give an empty item", "A省\r\nx  y \r\n澳门", "A省", {"x", "", "y"}},
        {"bytes after the last blank are dropped", "A省\r\nx yz", "A省", {"x"}},
        {"heading at the end of the file", "A省", "A省", {}},
        {"no single names: nothing", "A省\r\nx \r\n", "B省", {}},
        {"single name line ends the blocks", "澳门\r\nA省\r\nx \r\n", "A省", {"A省"}},
        {"lf line ends", "A省\nx y \n", "A省", {"x", "y"}},
        {"heading must match the whole line", "A省 \r\nx \r\nA省\r\ny \r\n", "A省", {"y"}},
    };
    for (const Case& c : cases) {
        WriteList(c.file);
        EXPECT_EQ(Fill(c.key), c.items) << c.name;
    }
}

TEST_F(RegionList, MissingFileLeavesTheListEmpty) {
    EXPECT_TRUE(Fill("北京").empty());
    EXPECT_TRUE(messages.empty());
}
