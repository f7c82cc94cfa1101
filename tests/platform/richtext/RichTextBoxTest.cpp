// The rich-text box as the notes and report windows use it: selection properties that read
// empty over mixed text, plain Text and SelText with their positions, Locked, the Change
// signal, pictures, saving and loading, and what a paste keeps.
#include "platform/richtext/RichTextBox.h"

#include "RichTextTestUtil.h"
#include "common/FileSizeLimit.h"
#include "common/TestEnv.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <csignal>

using platform::richtext::RichTextBox;

namespace {

// Encodes a solid-colour image of the given size as PNG bytes in memory, so a test can write a
// real picture file or compare the stored bytes against the RTF.
QByteArray pngBytes(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Each test gets a fresh box as a member and writes files under tmp from the base fixture.
class RichTextBoxTest : public OrvalisTest {
protected:
    RichTextBox box;

    // "plain bold plain": the middle word bold, red, Arial 14.
    void fillMixed() {
        // Builds 16 characters in three runs: "plain " at 0 to 5, "bold" at 6 to 9 and " plain" at
        // 10 to 15. Each setter called with no selection only sets the format of what is typed
        // next, so every run takes the settings made just before it.
        box.setSelFontName(QStringLiteral("Tahoma"));
        box.setSelFontSize(10.5);
        box.setSelText(QStringLiteral("plain "));
        box.setSelBold(true);
        box.setSelColor(0x0000FF);
        box.setSelFontName(QStringLiteral("Arial"));
        box.setSelFontSize(14);
        box.setSelText(QStringLiteral("bold"));
        box.setSelBold(false);
        box.setSelColor(0);
        box.setSelFontName(QStringLiteral("Tahoma"));
        box.setSelFontSize(10.5);
        box.setSelText(QStringLiteral(" plain"));
    }
    // The start is set before the length, because the length counts from wherever the start left
    // the caret.
    void select(int start, int length) {
        box.setSelStart(start);
        box.setSelLength(length);
    }
};

TEST_F(RichTextBoxTest, SelectionOverMixedTextReadsEmptyAndUniformTextReadsItsValue) {
    fillMixed();
    // All 16 characters span all three runs, so every property that differs between runs reads
    // nullopt. Italic was never set anywhere, so it reads a plain false rather than empty.
    select(0, 16);
    EXPECT_EQ(box.SelBold(), std::nullopt);
    EXPECT_EQ(box.SelFontName(), std::nullopt);
    EXPECT_EQ(box.SelFontSize(), std::nullopt);
    EXPECT_EQ(box.SelColor(), std::nullopt);
    EXPECT_EQ(box.SelItalic(), false);

    // Start 6 and length 4 cover exactly the middle run, so each property reads the value it was
    // given there.
    select(6, 4);
    EXPECT_EQ(box.SelText(), QStringLiteral("bold"));
    EXPECT_EQ(box.SelBold(), true);
    EXPECT_EQ(box.SelFontName(), QStringLiteral("Arial"));
    EXPECT_EQ(box.SelFontSize(), 14.0);
    EXPECT_EQ(box.SelColor(), 0x0000FFL);

    // A caret reads the insertion format: the character before it.
    box.setSelStart(8);
    // Caret 8 lies inside "bold", so character 7 decides; at caret 3, character 2 of the first run
    // decides.
    EXPECT_EQ(box.SelBold(), true);
    box.setSelStart(3);
    EXPECT_EQ(box.SelBold(), false);
    EXPECT_EQ(box.SelFontSize(), 10.5);
}

TEST_F(RichTextBoxTest, SettersChangeTheSelectionOnlyOrTheInsertionFormat) {
    fillMixed();
    // Selects "plain" without the trailing space.
    select(0, 5);
    box.setSelItalic(true);
    box.setSelUnderline(true);
    box.setSelStrikeThru(true);
    EXPECT_EQ(box.SelItalic(), true);
    EXPECT_EQ(box.SelUnderline(), true);
    EXPECT_EQ(box.SelStrikeThru(), true);
    // Characters 3 to 6 are "in b": 3 and 4 were made italic, 5 and 6 were not, so the mix reads
    // empty.
    select(3, 4);
    EXPECT_EQ(box.SelItalic(), std::nullopt) << "the setter reached past the selection";

    // Without a selection only what is typed next changes.
    box.setSelStart(box.Text().size());
    box.setSelBold(true);
    box.setSelText(QStringLiteral("!"));
    select(box.Text().size() - 1, 1);
    EXPECT_EQ(box.SelBold(), true);
    // These two characters are "in" of the last run; they stay not bold, so the setter before the
    // "!" changed no text already present.
    select(box.Text().size() - 3, 2);
    EXPECT_EQ(box.SelBold(), false);
}

TEST_F(RichTextBoxTest, SelTextTakesEveryLineEndAsOneParagraphEndAndKeepsFormFeeds) {
    // "\r\n", "\r" and "\n" each end one paragraph, giving four blocks. The form feed stays inside
    // the fourth block as an ordinary character, and Text reports every paragraph end as "\n".
    box.setSelText(QStringLiteral("a\r\nb\rc\nd\fe"));
    EXPECT_EQ(box.richDocument()->blockCount(), 4);
    EXPECT_EQ(box.Text(), QStringLiteral("a\nb\nc\nd\fe"));
    // Appending at the caret, as reports do.
    box.setSelText(QStringLiteral("f\r\n"));
    EXPECT_EQ(box.Text(), QStringLiteral("a\nb\nc\nd\fef\n"));
    EXPECT_EQ(box.SelStart(), box.Text().size());
    // Replacing a selection.
    select(2, 1);
    box.setSelText(QStringLiteral("B"));
    EXPECT_EQ(box.Text(), QStringLiteral("a\nB\nc\nd\fef\n"));
    EXPECT_EQ(box.SelStart(), 3);
    EXPECT_EQ(box.SelLength(), 0);
}

TEST_F(RichTextBoxTest, TextPositionsCountOneCharacterPerPictureSoFindSelectsTheRightWord) {
    box.setSelText(QStringLiteral("one\r\n"));
    const QString png = tmp.file(QStringLiteral("p.png"));
    testenv::writeFile(png, pngBytes(4, 3, Qt::red));
    ASSERT_TRUE(box.insertPicture(png));
    box.setSelText(QStringLiteral(" two"));
    const QString text = box.Text();
    // The picture counts as one object replacement character, so "two" starts at 6: four
    // characters for "one\n", one for the picture, one for the space.
    EXPECT_EQ(text, QStringLiteral("one\n") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral(" two"));
    const int at = int(text.indexOf(QStringLiteral("two")));
    select(at, 3);
    EXPECT_EQ(box.SelText(), QStringLiteral("two"));
}

TEST_F(RichTextBoxTest, SettingTextReplacesEverythingWithPlainTextAndRaisesChange) {
    fillMixed();
    QSignalSpy change(&box, &RichTextBox::Change);
    box.setText(QString());
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(box.Text(), QString());
    // Replacing the text also drops the old character formats: nothing is bold, and the font name
    // falls back to the widget's own family.
    EXPECT_EQ(box.SelBold(), false);
    box.setText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(box.Text(), QStringLiteral("x\ny"));
    EXPECT_EQ(box.SelFontName(), box.font().family());
}

TEST_F(RichTextBoxTest, SettingTextRtfRaisesOneChangeAndTypingRaisesOne) {
    QSignalSpy change(&box, &RichTextBox::Change);
    box.setTextRTF(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard a\\par\\pard b\\par}"));
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(box.Text(), QStringLiteral("a\nb"));
    // Even an empty RTF string counts as a replacement and raises exactly one Change.
    box.setTextRTF(QString());
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(box.Text(), QString());
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("z"));
    EXPECT_EQ(change.count(), 3);
    box.setSelStart(0);
    box.setSelLength(1);
    box.setSelBold(true);
    EXPECT_EQ(change.count(), 4) << "a format change is a content change";
}

TEST_F(RichTextBoxTest, LockedBoxRefusesTypingAndPastingButSelectsAndCopies) {
    box.setText(QStringLiteral("keep me"));
    box.setLocked(true);
    box.setFocus();
    QTest::keyClicks(&box, QStringLiteral("zz"));
    EXPECT_EQ(box.Text(), QStringLiteral("keep me"));
    box.setSelStart(0);
    // Shift+Right still moves the selection in a locked box, so reading and copying work while
    // editing does not.
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box.SelText(), QStringLiteral("k"));
    box.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("k"));
    box.paste();
    EXPECT_EQ(box.Text(), QStringLiteral("keep me"));
    box.setLocked(false);
    // The "k" is still selected from before, so the typed "K" replaces it instead of being
    // inserted, which gives "Keep me".
    QTest::keyClicks(&box, QStringLiteral("K"));
    EXPECT_EQ(box.Text(), QStringLiteral("Keep me"));
}

TEST_F(RichTextBoxTest, InsertPictureReplacesTheSelectionAndLeavesTheClipboardAlone) {
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    box.setText(QStringLiteral("abcdef"));
    // Selects "cd", which the picture replaces, leaving "ab", the object and "ef".
    select(2, 2);
    const QString png = tmp.file(QStringLiteral("p.png"));
    const QByteArray bytes = pngBytes(8, 6, Qt::blue);
    testenv::writeFile(png, bytes);
    ASSERT_TRUE(box.insertPicture(png));
    EXPECT_EQ(box.Text(), QStringLiteral("ab") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("ef"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("clip"));
    // The picture keeps its own bytes and shows at its own size.
    EXPECT_TRUE(box.TextRTF().contains(QStringLiteral("\\pngblip\\picw8\\pich6\\picwgoal120\\pichgoal90")));
    EXPECT_TRUE(box.TextRTF().contains(QString::fromLatin1(bytes.left(16).toHex())));

    // Bitmaps and GIFs are made PNG once, when inserted.
    const QString bmp = tmp.file(QStringLiteral("p.bmp"));
    testenv::writeFile(bmp, richtexttest::imageBytes("BMP", 3, 3));
    ASSERT_TRUE(box.insertPicture(bmp));
    const QString gif = tmp.file(QStringLiteral("p.gif"));
    testenv::writeFile(gif, QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c"
                                                "00000000010001000002024401003b"));
    ASSERT_TRUE(box.insertPicture(gif));
    EXPECT_TRUE(box.TextRTF().contains(QStringLiteral("\\pngblip\\picw3\\pich3")));
    EXPECT_TRUE(box.TextRTF().contains(QStringLiteral("\\pngblip\\picw1\\pich1")));

    // The extension claims JPEG but the content is text, so the insertion fails, fills in a reason
    // and leaves the text at 7 characters: "ab", three pictures and "ef".
    const QString text = tmp.file(QStringLiteral("notes.jpg"));
    testenv::writeFile(text, "not a picture at all");
    QString reason;
    EXPECT_FALSE(box.insertPicture(text, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(box.Text().size(), 7);
}

TEST_F(RichTextBoxTest, AHugePictureShowsWithinTheBoxAsItsSizeChangesAndIsSavedAsStored) {
    // A word processor's picture whose size it did not know: 256 by 192 inches, scales of 0.
    box.setTextRTF(QStringLiteral("{\\rtf1\\ansi{\\pict\\pngblip\\picw4\\pich3\\picwgoal368640\\pichgoal276480"
                                  "\\picscalex0\\picscaley0 %1}\\par after the picture\\par}")
                       .arg(QString::fromLatin1(pngBytes(4, 3, Qt::red).toHex())));
    // The RTF is kept here so that the last check can show that resizing the box changed nothing
    // saved.
    const QString stored = box.TextRTF();
    // Held to 100 inches when read, its aspect kept.
    EXPECT_TRUE(stored.contains(QStringLiteral("\\picwgoal144000\\pichgoal108000 "))) << stored.toStdString();
    box.show();
    // Each size makes a different side the limit: wide and short boxes bind on height, the narrow
    // one on width. The shown picture must fit the viewport, keep 4:3, fill at least 90% of one
    // side, and never need a horizontal scroll.
    for (const QSize size : {QSize(600, 400), QSize(300, 500), QSize(800, 150)}) {
        box.resize(size);
        QApplication::processEvents();
        const QTextLine line = box.richDocument()->begin().layout()->lineAt(0);
        const QSizeF shown(line.naturalTextWidth(), line.height());
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " shows " << shown.width() << "x"
                                        << shown.height());
        EXPECT_LE(shown.width(), box.viewport()->width());
        EXPECT_LE(shown.height(), box.viewport()->height());
        EXPECT_NEAR(shown.width() / shown.height(), 4.0 / 3.0, 0.01);
        EXPECT_TRUE(shown.width() > box.viewport()->width() * 0.9 || shown.height() > box.viewport()->height() * 0.9)
            << "as large as the box holds";
        EXPECT_EQ(box.horizontalScrollBar()->maximum(), 0);
    }
    EXPECT_EQ(box.TextRTF(), stored) << "the size shown is not the size saved";

    // A picture wider than the room left on a line of text goes to the next line, and the line
    // it left stood as tall as the picture: one inserted there begins a line of its own. One
    // that fits stays beside the text.
    box.resize(600, 400);
    const QString wide = tmp.file(QStringLiteral("wide.png")), small = tmp.file(QStringLiteral("small.png"));
    testenv::writeFile(wide, pngBytes(2000, 300, Qt::blue));
    testenv::writeFile(small, pngBytes(20, 20, Qt::blue));
    const QString object(QChar::ObjectReplacementCharacter);
    // The 20-pixel picture fits after the text on a 600-pixel box; the 2000-pixel one does not,
    // and Text then shows a paragraph end before it. Either way the first line stays under two
    // line spacings of the default font, so the text line never takes a tall picture's height.
    for (const auto &[picture, shown] : {std::pair{small, QStringLiteral("A line of text") + object},
                                         std::pair{wide, QStringLiteral("A line of text\n") + object}}) {
        box.setText(QStringLiteral("A line of text"));
        box.moveCursor(QTextCursor::End);
        ASSERT_TRUE(box.insertPicture(picture));
        QApplication::processEvents();
        EXPECT_EQ(box.Text(), shown);
        const QTextLine text = box.richDocument()->begin().layout()->lineAt(0);
        EXPECT_LT(text.height(), 2 * QFontMetricsF(box.richDocument()->defaultFont()).lineSpacing());
    }
}

TEST_F(RichTextBoxTest, SaveFileFailingThrowsAndLeavesTheOldFileWhole) {
    box.setText(QStringLiteral("new text"));
    const QString ok = tmp.file(QStringLiteral("r.rtf"));
    box.SaveFile(ok);
    RichTextBox other;
    QSignalSpy change(&other, &RichTextBox::Change);
    other.LoadFile(ok);
    EXPECT_EQ(other.Text(), QStringLiteral("new text"));
    // Loading a file raises Change once, as setting the text does.
    EXPECT_EQ(change.count(), 1);

    // The disk fills up while the new text is written: a file-size limit stops the write.
    const QString dir = tmp.file(QStringLiteral("full"));
    ASSERT_TRUE(QDir().mkpath(dir));
    const QString target = dir + QStringLiteral("/old.rtf");
    testenv::writeFile(target, "old contents");
    // Five thousand characters are far more than the 1000-byte limit, so the write must fail
    // partway.
    box.setText(QString(5000, QLatin1Char('x')));
    QString error;
    try {
        // The limit is declared inside the try block, so it ends with that block and cannot affect
        // the saves after it.
        FileSizeLimit full(1000);
        box.SaveFile(target);
    } catch (const std::runtime_error &e) {
        error = QString::fromUtf8(e.what());
    }
    // The cause and the file, not the cancelled write's own text.
    EXPECT_EQ(error, QStringLiteral("Cannot save ") + target + QStringLiteral(": the disk is full"));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old contents"));
    // Hidden files are listed as well, so the failed save must leave no temporary or partial file
    // beside the old one.
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("old.rtf")});

    // Both a folder that does not exist on save and a file that does not exist on load are
    // reported by a std::runtime_error.
    EXPECT_THROW(box.SaveFile(tmp.file(QStringLiteral("missing/folder/x.rtf"))), std::runtime_error);
    EXPECT_THROW(box.LoadFile(tmp.file(QStringLiteral("none.rtf"))), std::runtime_error);
}

TEST_F(RichTextBoxTest, PastedHtmlKeepsOnlyWhatIsSavedSoItReopensAsShown) {
    // The clipboard takes ownership of the mime data once it is set, so it is never deleted here.
    auto *mime = new QMimeData;
    mime->setHtml(
        QStringLiteral("<p>Before <b>bold</b> <a href='http://x.example/'>a link</a> "
                       "<span style='background-color:yellow;color:#00ff00'>marked</span></p>"
                       "<table border=1><tr><td>c1</td><td><i>c2</i></td></tr><tr><td>c3</td><td>c4</td></tr></table>"
                       "<p align=center style='font-family:Courier; font-size:20pt'>centred</p>"
                       "<p><span style='font-size:16px'>sized in pixels</span></p>"));
    QApplication::clipboard()->setMimeData(mime);
    box.paste();
    const QString shownText = box.Text();
    const QString shownRtf = box.TextRTF();
    EXPECT_TRUE(shownText.contains(QStringLiteral("a link")));
    EXPECT_TRUE(shownText.contains(QStringLiteral("c4")));
    box.setSelStart(int(shownText.indexOf(QStringLiteral("pixels"))));
    box.setSelLength(6);
    // CSS pixels are three quarters of a point: 16 × 0.75 = 12.
    EXPECT_EQ(box.SelFontSize(), 12.0) << "16 CSS pixels are 12 points";

    const QString file = tmp.file(QStringLiteral("pasted.rtf"));
    box.SaveFile(file);
    RichTextBox reopened;
    reopened.LoadFile(file);
    EXPECT_EQ(reopened.Text(), shownText);
    EXPECT_EQ(reopened.TextRTF(), shownRtf);
    // Format by format: every fragment of the shown document equals the reopened one.
    const auto formats = [](const RichTextBox &b) {
        QStringList out;
        for (QTextBlock bl = b.richDocument()->begin(); bl.isValid(); bl = bl.next()) {
            out << QString::number(int(bl.blockFormat().alignment()));
            for (auto it = bl.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat f = it.fragment().charFormat();
                out << it.fragment().text() + QLatin1Char('|') + f.font().toString() + QLatin1Char('|') +
                           f.foreground().color().name() + QLatin1Char('|') +
                           QString::number(f.hasProperty(QTextFormat::BackgroundBrush)) + QLatin1Char('|') +
                           f.anchorHref();
            }
        }
        return out;
    };
    EXPECT_EQ(formats(reopened), formats(box));
    // A table kept as a table would show up as a child frame of the root frame; none remains, so
    // its cells were pasted as ordinary paragraphs.
    EXPECT_EQ(box.richDocument()->rootFrame()->childFrames().size(), 0) << "the table stayed a table";
}

TEST_F(RichTextBoxTest, PastedHtmlKeepsItsInlinePicturesAndDropsThoseOnTheWeb) {
    const QByteArray png = pngBytes(6, 4, Qt::red);
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<p>a<img src=\"data:image/png;base64,%1\" width=12>b"
                                 "<img src=\"http://x.example/p.png\">c</p>")
                      .arg(QString::fromLatin1(png.toBase64())));
    QApplication::clipboard()->setMimeData(mime);
    box.paste();
    // The data URI picture becomes one object between "a" and "b"; the web picture leaves no
    // character between "b" and "c".
    EXPECT_EQ(box.Text(), QStringLiteral("a") + QChar(QChar::ObjectReplacementCharacter) + QStringLiteral("bc"));
    const QString rtf = box.TextRTF();
    // The width attribute of 12 doubles the 6-pixel picture and the height follows: 12 × 15 = 180
    // and 8 × 15 = 120 twips.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\pngblip\\picw6\\pich4\\picwgoal180\\pichgoal120 ")));
    EXPECT_TRUE(rtf.contains(QString::fromLatin1(png.toHex().left(128))));
}

TEST_F(RichTextBoxTest, PastingAPictureEmbedsItAndCopyingBetweenBoxesKeepsIt) {
    auto *mime = new QMimeData;
    QImage img(5, 4, QImage::Format_RGB32);
    img.fill(Qt::green);
    // Image data with no HTML is embedded as a picture of its own pixel size, stored as PNG.
    mime->setImageData(img);
    QApplication::clipboard()->setMimeData(mime);
    box.paste();
    EXPECT_EQ(box.Text(), QString(QChar(QChar::ObjectReplacementCharacter)));
    EXPECT_TRUE(box.TextRTF().contains(QStringLiteral("\\pngblip\\picw5\\pich4")));

    box.setSelText(QStringLiteral(" x"));
    box.selectAll();
    box.copy();
    RichTextBox other;
    other.paste();
    // The whole box, picture and text together, is copied into a fresh box, which must produce
    // identical RTF.
    EXPECT_EQ(other.TextRTF(), box.TextRTF());
}

} // namespace
