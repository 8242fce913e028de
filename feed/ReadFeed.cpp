#include "feed/ReadFeed.h"

#include <pugixml.hpp>

#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Beside.h"
#include "base/Charset.h"
#include "base/Memory.h"
#include "feed/FeedCharset.h"
#include "feed/FeedReader.h"
#include "feed/XmlPages.h"

namespace {

// No escape processing: pugixml would leave undeclared entities (&nbsp;)
// alone but decode the rest, and the decoding must happen once, for all of
// them, as HTML does it. pugixml never reads a DTD, so no entity is ever
// expanded or fetched. An element's first text stays in the element, which
// saves a node for nearly every text of a feed.
const unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_escapes) | pugi::parse_cdata | pugi::parse_embed_pcdata;

constexpr const feed::FeedReader& (*kReaders[])() = {
    feed::RssReader, feed::RdfReader, feed::Atom10Reader, feed::Atom03Reader,
};

// Whether the last item of a broken document ended before the fault: its
// end tag lies between its start and the place the parser stopped. text is
// the parsed text, which the parser wrote into: the '<' of a tag that
// follows a text may now be the zero that ends the text.
bool EndedBeforeFault(std::string_view text, pugi::xml_node item, ptrdiff_t fault) {
    if (item.next_sibling()) return true;
    const ptrdiff_t start = item.offset_debug();
    if (start < 0 || fault <= start || static_cast<size_t>(fault) > text.size()) return false;
    const std::string endTag = std::string("/") + item.name();
    const std::string_view before = text.substr(0, static_cast<size_t>(fault));
    for (size_t at = before.find(endTag, static_cast<size_t>(start)); at != std::string_view::npos;
         at = before.find(endTag, at + 1))
        if (before[at - 1] == '<' || before[at - 1] == '\0') return true;
    return false;
}

// From this many items on, a feed is read by two threads.
constexpr size_t kItemsToShare = 8192;
// The length of a short item of a real feed: a title, a link and a date.
constexpr size_t kLeastItemBytes = 128;

// Reads item elements into out, with the texts kept in store.
struct ItemsRead {
    const feed::FeedReader& reader;
    const FeedReadOptions& options;
    bool wellFormed;  // the document was read whole and checked as UTF-8

    void operator()(const pugi::xml_node* begin, const pugi::xml_node* end, const std::shared_ptr<FeedTextStore>& store,
                    std::vector<FeedItem>* out) const {
        for (const pugi::xml_node* item = begin; item != end; ++item) {
            FeedItemTexts read = reader.Item(*item, options.baseUrl, options.descriptions, store.get());
            if (read.title.empty() && read.link.empty() && read.description.empty()) continue;
            // The text of a node the document broke off in may end inside a
            // character: what is kept is well-formed, the rest U+FFFD. A
            // whole document checked as UTF-8 gives well-formed texts only:
            // they are cut from it at ASCII bytes, references decoded and
            // blanks collapsed by whole characters.
            if (!wellFormed) {
                for (std::string_view* field : {&read.title, &read.link, &read.description, &read.source}) {
                    std::string repaired;
                    if (!charset::IsValidUtf8(field->data(), field->size()) &&
                        charset::DecodeToUtf8("utf-8", field->data(), field->size(), &repaired))
                        *field = store->Add(repaired);
                }
            }
            out->emplace_back(read, store);
        }
    }
};

}  // namespace

Feed ReadFeed(const char* data, size_t size, const FeedReadOptions& options) {
    if (!data || size == 0) return Feed();
    return ReadFeed(std::string(data, size), options);
}

Feed ReadFeed(std::string&& bytes, const FeedReadOptions& options) {
    Feed feed;
    feed.status = FeedStatus::Unreadable;
    if (bytes.empty()) return feed;
    // Parsed in place, in a buffer the items' store keeps: the document's
    // names and texts point into it, and so do most of the items' texts.
    // Until beforeWriting the bytes are only read, and stay where they are.
    const feed::Utf8Plan plan = feed::PlanUtf8(bytes.data(), bytes.size(), options.httpCharset, options.charsetOverride);
    feed::XmlPages pages(bytes.size());
    if (options.beforeWriting) options.beforeWriting();
    feed::FeedUtf8 utf8 = feed::ToUtf8(std::move(bytes), plan);
    const bool checked = utf8.checked();
    const auto store = std::make_shared<FeedTextStore>();
    char* const text = utf8.data();
    const size_t size = utf8.size();
    store->Keep(utf8.Release());
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer_inplace(text, size, kParseOptions, pugi::encoding_utf8);
    const pugi::xml_node root = document.document_element();
    if (!root) return feed;
    const feed::FeedReader* reader = nullptr;
    for (const auto readerOf : kReaders)
        if (!reader && readerOf().Reads(root)) reader = &readerOf();
    if (!reader) {
        feed.status = FeedStatus::NotAFeed;
        return feed;
    }
    feed.title = reader->Title(root);
    // Room for as many items as a document of this length may hold in
    // practice; the list grows beyond it if need be.
    feed::ItemNodes items;
    items.reserve(size / kLeastItemBytes + 16);
    reader->Items(root, &items);
    const bool whole = parsed.status == pugi::status_ok;
    if (!whole && !items.empty() && !EndedBeforeFault(std::string_view(text, size), items.back(), parsed.offset))
        items.pop_back();
    feed.items.reserve(items.size());
    AdviseLargeBuffer(feed.items.data(), feed.items.capacity() * sizeof(FeedItem));
    const ItemsRead read{*reader, options, whole && checked};
    if (items.size() < kItemsToShare) {
        read(items.data(), items.data() + items.size(), store, &feed.items);
    } else {
        // A large feed's second half is read on a thread of its own, into
        // a list of its own whose items then move into the room left for
        // them, brought in meanwhile.
        const size_t half = items.size() / 2;
        std::vector<FeedItem> later;
        Beside other([&] {
            BringInPages(feed.items.data() + half, (items.size() - half) * sizeof(FeedItem));
            later.reserve(items.size() - half);
            AdviseLargeBuffer(later.data(), later.capacity() * sizeof(FeedItem));
            read(items.data() + half, items.data() + items.size(), std::make_shared<FeedTextStore>(store), &later);
        });
        read(items.data(), items.data() + half, store, &feed.items);
        other.Wait();
        std::move(later.begin(), later.end(), std::back_inserter(feed.items));
    }
    if (whole)
        feed.status = feed.items.empty() ? FeedStatus::Empty : FeedStatus::Complete;
    else
        feed.status = feed.items.empty() ? FeedStatus::Unreadable : FeedStatus::Partial;
    return feed;
}
