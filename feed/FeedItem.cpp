#include "feed/FeedItem.h"

FeedItem::FeedItem(const FeedItemTexts& texts) : m_texts(texts) {
    auto store = std::make_shared<FeedTextStore>();
    for (std::string_view* text : {&m_texts.title, &m_texts.link, &m_texts.description, &m_texts.source})
        *text = store->Add(*text);
    m_store = std::move(store);
}
