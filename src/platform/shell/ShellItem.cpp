#include "platform/shell/ShellItem.h"

#include "platform/shell/AdtsStream.h"

#include <QFile>
#include <QMimeDatabase>

#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include <taglib/apetag.h>
#include <taglib/audioproperties.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2framefactory.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/tag.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace platform::shell {

namespace {

QString toQString(const TagLib::String &s) { return QString::fromStdString(s.to8Bit(true)); }

QString firstProperty(const TagLib::PropertyMap &map, const char *key) {
    const auto it = map.find(key);
    return it == map.end() || it->second.isEmpty() ? QString() : toQString(it->second.front());
}

// TagLib reads a track or year as a signed number and hands it on unsigned, so a tag's "-3"
// arrives as 4294967293: what lies above the signed range was below 1 in the tag.
QString positiveNumber(unsigned int n) {
    return n > 0 && n <= unsigned(std::numeric_limits<int>::max()) ? QString::number(n) : QString();
}

void readTag(const TagLib::Tag &tag, TagTexts &t) {
    t.title = toQString(tag.title());
    t.artist = toQString(tag.artist());
    t.album = toQString(tag.album());
    t.genre = toQString(tag.genre());
    t.year = positiveNumber(tag.year());
    t.track = positiveNumber(tag.track());
}

// ID3v1 pads its fixed-size fields with blanks or NULs, and TagLib passes a comment's padding on
// as text (30 blanks for no comment): the padding is no text, so it goes. Blanks in front are text.
QString withoutId3v1Padding(QString s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == u' ' || s[n - 1] == u'\0'))
        --n;
    s.truncate(n);
    return s;
}

// The tags a file's merged tag reads, in the order it takes a field from them (absent ones null).
std::vector<const TagLib::Tag *> mergedTags(TagLib::File &file) {
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(&file))
        return {mpeg->hasID3v2Tag() ? mpeg->ID3v2Tag() : nullptr, mpeg->hasAPETag() ? mpeg->APETag() : nullptr,
                mpeg->hasID3v1Tag() ? mpeg->ID3v1Tag() : nullptr};
    if (auto *wav = dynamic_cast<TagLib::RIFF::WAV::File *>(&file))
        return {wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr, wav->hasInfoTag() ? wav->InfoTag() : nullptr};
    return {file.tag()};
}

// The comment a tag holds for the user. In ID3v2 that is the COMM frame without a description:
// rippers keep their own figures (loudness, gapless playback) in COMM frames they describe, and
// TagLib would give the first of those when there is no plain one.
TagLib::String plainComment(const TagLib::Tag &tag) {
    if (const auto *id3 = dynamic_cast<const TagLib::ID3v2::Tag *>(&tag)) {
        const auto *frame = TagLib::ID3v2::CommentsFrame::findByDescription(id3, TagLib::String());
        return frame ? frame->text() : TagLib::String();
    }
    return tag.comment();
}

QString mergedComment(TagLib::File &file) {
    for (const TagLib::Tag *tag : mergedTags(file))
        if (tag)
            if (const TagLib::String c = plainComment(*tag); !c.isEmpty())
                return toQString(c);
    return {};
}

// The merged tag of an MP3 takes each field from its ID3v2 tag, else its APE tag, else its ID3v1
// tag; only a value that came from the ID3v1 tag loses the padding. Genre, year and track are
// numbers there.
void dropId3v1Padding(TagLib::MPEG::File &file, TagTexts &t) {
    if (!file.hasID3v1Tag())
        return;
    const std::vector<const TagLib::Tag *> tags = mergedTags(file);
    const auto fromId3v1 = [before = std::span(tags).first(2)](auto field) {
        for (const TagLib::Tag *tag : before)
            if (tag && !field(*tag).isEmpty())
                return false;
        return true;
    };
    if (fromId3v1(std::mem_fn(&TagLib::Tag::title)))
        t.title = withoutId3v1Padding(t.title);
    if (fromId3v1(std::mem_fn(&TagLib::Tag::artist)))
        t.artist = withoutId3v1Padding(t.artist);
    if (fromId3v1(std::mem_fn(&TagLib::Tag::album)))
        t.album = withoutId3v1Padding(t.album);
    if (fromId3v1(plainComment))
        t.comment = withoutId3v1Padding(t.comment);
}

void readTags(TagLib::File &file, TagTexts &t) {
    if (const TagLib::Tag *tag = file.tag())
        readTag(*tag, t);
    t.comment = mergedComment(file);
    if (auto *mpeg = dynamic_cast<TagLib::MPEG::File *>(&file))
        dropId3v1Padding(*mpeg, t);
    // A WAV file's tag is its ID3v2 chunk; most rippers write a RIFF INFO chunk instead, which
    // is read when there is no ID3v2 chunk.
    if (const auto *wav = dynamic_cast<const TagLib::RIFF::WAV::File *>(&file))
        if (!wav->hasID3v2Tag() && wav->hasInfoTag())
            readTag(*wav->InfoTag(), t);
    const TagLib::PropertyMap props = file.properties();
    t.composer = firstProperty(props, "COMPOSER");
    t.bpm = firstProperty(props, "BPM");
}

void readAudio(const TagLib::AudioProperties *audio, TagTexts &t) {
    if (!audio)
        return;
    // A file whose length cannot be measured (empty, undecodable) has no length, not a zero one.
    if (audio->lengthInMilliseconds() > 0)
        t.duration = durationText(audio->lengthInSeconds());
    t.bitRate = bitRateText(audio->bitrate());
}

// Some taggers put an extended header in front of an ID3v2.3 tag's frames. Its size counts the
// bytes after its own four-byte size field, but TagLib (1.x) skips it as the ID3v2.4 one, whose
// size counts those four bytes too, lands inside it and finds no frame. For such a file: its
// bytes with the extended header taken out of the tag, for TagLib to read from memory; else
// nothing. A file too large to copy into memory keeps the fault.
std::optional<TagLib::ByteVector> withoutId3v23ExtendedHeader(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = f.read(14);
    const auto *h = reinterpret_cast<const uchar *>(head.constData());
    if (head.size() < 14 || !head.startsWith("ID3") || h[3] != 3 || !(h[5] & 0x40))
        return std::nullopt;
    const quint32 tagSize =
        quint32(h[6] & 0x7F) << 21 | quint32(h[7] & 0x7F) << 14 | quint32(h[8] & 0x7F) << 7 | quint32(h[9] & 0x7F);
    const quint32 extended = 4 + (quint32(h[10]) << 24 | quint32(h[11]) << 16 | quint32(h[12]) << 8 | h[13]);
    constexpr qint64 MaxInMemory = 256 * 1024 * 1024;
    if ((extended != 10 && extended != 14) || extended > tagSize || f.size() > MaxInMemory)
        return std::nullopt;
    const quint32 size = tagSize - extended;
    QByteArray bytes = head.left(10);
    bytes[5] = char(h[5] & ~0x40);
    for (int i = 0; i < 4; ++i)
        bytes[6 + i] = char((size >> (7 * (3 - i))) & 0x7F);
    if (!f.seek(10 + extended))
        return std::nullopt;
    bytes += f.readAll();
    return TagLib::ByteVector(bytes.constData(), unsigned(bytes.size()));
}

} // namespace

TagTexts readTagTexts(const QString &path) {
    TagTexts t;
    const QByteArray name = QFile::encodeName(path);
    try {
        if (path.endsWith(QLatin1String(".aac"), Qt::CaseInsensitive)) {
            // TagLib has no ADTS reader: its MPEG reader finds the ID3v2 tag in front of the
            // stream, and the frame headers give length and bit rate.
            TagLib::MPEG::File file(name.constData(), false);
            if (file.isValid())
                readTags(file, t);
            QFile f(path);
            if (f.open(QIODevice::ReadOnly)) {
                const AdtsProperties adts = readAdtsProperties(f);
                if (adts.valid && adts.milliseconds > 0) {
                    t.duration = durationText(adts.milliseconds / 1000);
                    t.bitRate = bitRateText(adts.kbps);
                }
            }
            return t;
        }
        if (path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive))
            if (auto bytes = withoutId3v23ExtendedHeader(path)) {
                TagLib::ByteVectorStream stream(*bytes);
                TagLib::MPEG::File file(&stream, TagLib::ID3v2::FrameFactory::instance(), true,
                                        TagLib::AudioProperties::Average);
                if (file.isValid()) {
                    readTags(file, t);
                    readAudio(file.audioProperties(), t);
                }
                return t;
            }
        TagLib::FileRef ref(name.constData(), true, TagLib::AudioProperties::Average);
        if (ref.isNull())
            return t;
        readTags(*ref.file(), t);
        readAudio(ref.audioProperties(), t);
    } catch (...) {
        // A file TagLib chokes on gives what was read before; the import goes on.
    }
    return t;
}

ShellItem::ShellItem(QFileInfo info) : info_(std::move(info)) {}
ShellItem::ShellItem(ShellItem &&) noexcept = default;
ShellItem &ShellItem::operator=(ShellItem &&) noexcept = default;
ShellItem::~ShellItem() = default;

const TagTexts &ShellItem::tags() const {
    if (!tags_)
        tags_ = std::make_unique<TagTexts>(isFolder() ? TagTexts{} : readTagTexts(path()));
    return *tags_;
}

QString ShellItem::detail(Detail d) const {
    switch (d) {
    case Detail::None: return {};
    case Detail::Name: return name();
    case Detail::Size: return isFolder() ? QString() : sizeText(info_.size());
    case Detail::Type: {
        if (isFolder())
            return QStringLiteral("File folder");
        static const QMimeDatabase db;
        return db.mimeTypeForFile(info_, QMimeDatabase::MatchExtension).comment();
    }
    case Detail::Attributes: {
        // Letters in the order the attributes column shows them; "D" marks a folder, which
        // is how the import tells folders from files. Read-only means no write bit at all
        // (the mode bits of the listing; asking the system for access would cost a call).
        QString a;
        constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!(info_.permissions() & anyWrite))
            a += QLatin1Char('R');
        if (info_.isHidden())
            a += QLatin1Char('H');
        if (isFolder())
            a += QLatin1Char('D');
        return a;
    }
    case Detail::Title: return tags().title;
    case Detail::Artist: return tags().artist;
    case Detail::Composer: return tags().composer;
    case Detail::Album: return tags().album;
    case Detail::Genre: return tags().genre;
    case Detail::Year: return tags().year;
    case Detail::Comment: return tags().comment;
    case Detail::Track: return tags().track;
    case Detail::Duration: return tags().duration;
    case Detail::BitRate: return tags().bitRate;
    case Detail::BPM: return tags().bpm;
    }
    return {};
}

} // namespace platform::shell
