#pragma once
// What the last few texts looked up gave, found again by the text's address. Callers pass the
// same text object again and again (a field name or a statement written as a literal, a query
// kept in a static), and hashing a long text costs more than the look-up it saves. A text held
// by reference cannot be freed and another put in its place; a text the memo does not own (a
// literal, or raw data over a buffer that may be written again) is kept as a copy and compared
// whole, which still costs less than its hash.
#include <QString>

#include <array>
#include <cstring>
#include <utility>

namespace platform::db::detail {

template <typename V, size_t N = 64> class TextMemo {
public:
    // Callers that name several texts in turn (a row's fields) ask in the order they were put:
    // the search starts after the text found last.
    const V *find(const QString &text) const {
        for (size_t k = 1; k <= N; ++k) {
            const size_t at = (lastFound_ + k) % N;
            const Entry &e = entries_[at];
            if (!e.used || e.at != text.constData() || e.text.size() != text.size())
                continue;
            if (e.owned ||
                std::memcmp(e.text.constData(), text.constData(), size_t(text.size()) * sizeof(QChar)) == 0) {
                lastFound_ = at;
                return &e.value;
            }
        }
        return nullptr;
    }
    const V &put(const QString &text, V value) {
        lastFound_ = next_;
        Entry &e = entries_[next_];
        next_ = (next_ + 1) % N;
        e.owned = text.data_ptr().isMutable();
        e.text = e.owned ? text : QString(text.constData(), text.size());
        e.at = text.constData();
        e.value = std::move(value);
        e.used = true;
        return e.value;
    }
    void clear() { entries_ = {}; }

private:
    struct Entry {
        QString text;
        const QChar *at = nullptr; // where the caller's text lies
        V value{};
        bool owned = false;
        bool used = false;
    };
    std::array<Entry, N> entries_;
    size_t next_ = 0;
    mutable size_t lastFound_ = N - 1;
};

} // namespace platform::db::detail
