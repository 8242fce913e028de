#include <string>

#include "tests/unit/TestSupport.h"

namespace {

const std::string kFirst = std::string(kNews) + "/ns?word=%D0%C2%CE%C5&tn=news&from=news&cl=2&rn=20&ct=1";  // 新闻
const std::string kPage2 = std::string(kNews) + "/ns?word=%D0%C2%CE%C5&pn=20";
const std::string kPage3 = std::string(kNews) + "/ns?word=%D0%C2%CE%C5&pn=40";
const std::string kPager =
    "<div class=\"pg\">1&nbsp;<a href=/ns?word=%D0%C2%CE%C5&pn=20>2</a>&nbsp;"
    "<a href=/ns?word=%D0%C2%CE%C5&pn=40>3</a>&nbsp;</div>";

std::string Body(const std::string& tag, int i) {
    return "<a href=\"http://r/" + tag + std::to_string(i) + "\">R" + std::to_string(i) +
           "</a><br><font color=#666><nobr>src</nobr></font>";
}
std::string Item(const std::string& tag, int i) { return "<tr><td class=\"text\">" + Body(tag, i) + "<br></td></tr>\n"; }
std::string Items(const std::string& tag, int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += Item(tag, i);
    return out;
}
std::string FirstForm(const std::string& tag, int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += Body(tag, i) + "<p>";
    return out;
}
std::string FollowedForm(const std::string& tag, int from, int to) {
    std::string out;
    for (int i = from; i < to; ++i) out += "<td class=\"text\">" + Body(tag, i) + "<br><p>";
    return out;
}

class NewsSearch : public GrabberTest {
protected:
    std::string Search(int count) {
        context.newsCount = count;
        requests.clear();
        Run(SearchView(context, "新闻"));
        return PageFile("OutHtml.html");
    }
};

}  // namespace

TEST_F(NewsSearch, FirstPageAlone) {
    Serve(kFirst, "<html><table>" + Items("a", 0, 20) + "</table>" + kPager);
    EXPECT_EQ(Search(10), FirstForm("a", 0, 10));
    EXPECT_EQ(requests, std::vector<std::string>{kFirst});
    EXPECT_FALSE(context.state.pagerToggle);

    Serve(kFirst, "<html>" + Items("a", 0, 5) + "</html>");  // no pager
    EXPECT_EQ(Search(10), FirstForm("a", 0, 5));

    Serve(kFirst, "<html></html>");
    EXPECT_EQ(Search(10), "");
    EXPECT_EQ(Search(0), "");
    EXPECT_EQ(requests, std::vector<std::string>{kFirst}) << "the first page is fetched even for a count of 0";
    EXPECT_TRUE(messages.empty());
}

TEST_F(NewsSearch, FollowsBothPagerFormsAndCarriesTheToggle) {
    Serve(kFirst, "<html>" + Items("a", 0, 20) + kPager);
    Serve(kPage2, "<html>" + Items("b", 0, 20) + kPager);
    Serve(kPage3, "<html>" + Items("c", 0, 20) + kPager);
    EXPECT_EQ(Search(50), FirstForm("a", 0, 20) + FollowedForm("b", 0, 20) + FollowedForm("c", 0, 10));
    EXPECT_EQ(requests, (std::vector<std::string>{kFirst, kPage2, kPage3}));
    EXPECT_FALSE(context.state.pagerToggle);

    // One paging step flips the toggle; the next search starts with the
    // second form.
    EXPECT_EQ(Search(30), FirstForm("a", 0, 20) + FollowedForm("b", 0, 10));
    EXPECT_TRUE(context.state.pagerToggle);
    EXPECT_EQ(Search(30), FirstForm("a", 0, 20) + FollowedForm("c", 0, 10));
    EXPECT_EQ(requests, (std::vector<std::string>{kFirst, kPage3}));
    EXPECT_FALSE(context.state.pagerToggle);
}

TEST_F(NewsSearch, PagingEndsWhenFollowedPagesAddNothing) {
    Serve(kFirst, "<html>" + Items("a", 0, 3) + kPager);
    Serve(kPage2, "<html>nothing here</html>");
    // kPage3 is not served: its download fails.
    EXPECT_EQ(Search(50), FirstForm("a", 0, 3));
    EXPECT_EQ(requests, (std::vector<std::string>{kFirst, kPage2, kPage3}));
    EXPECT_EQ(messages, (std::vector<std::string>{"CInternetException", "fail"}));
}

TEST_F(NewsSearch, PagerWithoutLinkEndIsNoPager) {
    Serve(kFirst, "<html>" + Items("a", 0, 3) + "<div class=\"pg\">1&nbsp;<a href=/ns?x");
    EXPECT_EQ(Search(10), FirstForm("a", 0, 3));
    EXPECT_EQ(requests, std::vector<std::string>{kFirst});
    EXPECT_TRUE(context.state.pagerToggle) << "the toggle flips before the pager is looked for";
}

TEST_F(NewsSearch, ItemWithoutEndGoesToPaging) {
    Serve(kFirst, "<html>" + Items("a", 0, 2) + "<td class=\"text\"><a href=\"x\">broken" + kPager);
    Serve(kPage2, Items("b", 0, 20));
    EXPECT_EQ(Search(5), FirstForm("a", 0, 2) + FollowedForm("b", 0, 3));
}

TEST_F(NewsSearch, FailedFirstPageWritesAnEmptyFile) {
    EXPECT_EQ(Search(10), "");
    EXPECT_EQ(messages, (std::vector<std::string>{"CInternetException", "fail"}));
}
