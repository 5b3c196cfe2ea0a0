// A long randomised run of the frame assembler: sessions of cards put on the
// reader and lifted, caught mid-frame, frames with flipped, dropped, inserted
// and $FF bytes, noise rich in $FF, pauses, arrivals split at random. The
// assembler must never fail, and every card it confirms must be a card that
// lay on the reader for two frames or more with its content intact at least
// once (or content that a line error changed the same way in two frames in a
// row): never a card read out of place, never one pieced from noise.

#include "core/vrkDoMessage.h"
#include "devices/vrkEmitReader.h"
#include "tests/devices/FrameFeeder.h"
#include "tests/support/TempProgramDir.h"
#include "tools/emitsim/EmitCard.h"

#include <QRandomGenerator>
#include <QMap>
#include <QSet>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

QString Tail(const QString& Emit)
{
    return Emit.section(',', 6);
}

QString TailOf(const QByteArray& Decoded)
{
    T250Frame f;
    for (char b : Decoded.left(216))
        f.add(static_cast<uint8_t>(b));
    return Tail(f.toEmitString());
}

// A card as a reader can send it: the only $FF pairs it puts on the line are
// the sync mark and the runs next to it (a card number whose low bytes are
// $FF, a reader checksum of $FF). Numbers, times and unused bytes with $FF
// bytes elsewhere are included.
TEmitCard RandomCard(QRandomGenerator& rng)
{
    static const uint32_t special[] = {255, 511, 65535, 65280, 16777215, 999999, 12543, 1, 0xFF00FF};
    TEmitCard c;
    do {
        c.Number = rng.bounded(3) == 0 ? special[rng.bounded(int(std::size(special)))] : rng.bounded(1, 1 << 24);
    } while ((c.Number & 0xFFFF00) == 0xFFFF00 && c.Number != 0xFFFFFF);
    c.Week = rng.bounded(1, 53);
    c.Year = rng.bounded(0, 100);
    const int punches = rng.bounded(0, 51);
    for (int i = 0; i < punches; ++i) {
        TEmitPunch p;
        p.Code = rng.bounded(1, 250);
        // Times of $FFxx and $xxFF included.
        do {
            p.Time = rng.bounded(8) == 0 ? (rng.bounded(2) ? 0xFF00 | rng.bounded(256) : (rng.bounded(256) << 8) | 0xFF)
                                         : rng.bounded(0, 20000);
        } while (p.Time == 0xFFFF);
        c.Punches << p;
    }
    if (rng.bounded(3) == 0) {
        for (int i = 0; i < 56; ++i) {
            const bool ff = i > 0 && i < 55 && uint8_t(c.Filler.back()) != 0xFF && rng.bounded(4) == 0;
            c.Filler.append(static_cast<char>(ff ? 0xFF : rng.bounded(255)));
        }
    }
    return c;
}

QByteArray Noise(QRandomGenerator& rng, int Length)
{
    QByteArray n;
    for (int i = 0; i < Length; ++i)
        n.append(static_cast<char>(rng.bounded(3) == 0 ? 0xFF : rng.bounded(256)));
    return n;
}

// Flips, drops or inserts one byte of a decoded frame.
void Mutate(QRandomGenerator& rng, QByteArray& Frame)
{
    const int pos = rng.bounded(static_cast<int>(Frame.size()));
    switch (rng.bounded(4)) {
    case 0: Frame[pos] = static_cast<char>(Frame[pos] ^ (1 << rng.bounded(8))); break;
    case 1: Frame.remove(pos, 1); break;
    case 2: Frame.insert(pos, static_cast<char>(rng.bounded(256))); break;
    default: Frame.insert(pos, static_cast<char>(0xFF)); break;
    }
}

// Whether a frame as sent carries the card's content (the number, week, year
// and punch slots: bytes 3 to 160 less the unused 6, 9 and 10) in one piece,
// wherever its sync mark went. A frame cut short counts when what it lost is
// zeros (empty slots): the bytes that follow it on the line may stand in.
bool CarriesCard(const QByteArray& Sent, const QByteArray& Frame)
{
    const int len = 158;  // bytes 3 .. 160
    for (qsizetype o = 0; o <= std::max<qsizetype>(0, Sent.size() - 2); ++o) {
        bool same = true;
        for (int k = 0; k < len && same; ++k) {
            if (k == 3 || k == 6 || k == 7)
                continue;
            if (o + k < Sent.size())
                same = Sent[o + k] == Frame[2 + k];
            else
                same = Frame[2 + k] == 0 && o <= 2;
        }
        if (same)
            return true;
    }
    return false;
}

// One arrival or pause as the run fed it, kept to replay a failure.
struct TEvent {
    QByteArray Wire;
    int64_t Pause = 0;
};

// Feeds the events again, one byte at a time, into a fresh assembler and
// tells every frame change, so that a failure can be read.
QString Replay(const std::vector<TEvent>& Events)
{
    T250Read r;
    FrameFeeder f(r);
    QStringList out;
    const T250Frame* prev = nullptr;
    int pos = 0;
    for (const TEvent& e : Events) {
        if (e.Pause) {
            f.Pause(e.Pause);
            out << QStringLiteral("pause %1").arg(e.Pause);
        }
        for (char c : e.Wire) {
            f.Arrive(QByteArray(1, c));
            ++pos;
            if (r.PrevFrame() != prev) {
                prev = r.PrevFrame();
                out << QStringLiteral("@%1 frame done (%2 bytes, unaligned %3): %4")
                           .arg(pos).arg(prev->ByteCount()).arg(prev->FUnaligned)
                           .arg(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(prev->frameBytes + 1), 0).toHex()) + prev->toString().left(90));
            }
            if (!f.Emits.isEmpty()) {
                out << QStringLiteral("@%1 CONFIRMED %2").arg(pos).arg(f.Emits.last().section(',', 6, 12));
                f.Emits.clear();
            }
        }
    }
    return out.join('\n');
}

}  // namespace

TEST(FrameFuzz, NeverFailsAndNeverConfirmsACardNotSentTwice)
{
    TempProgramDir home;
    SetMessageListSink([](const QString&) {});
    // A fixed seed keeps CI repeatable; SORVEX_FUZZ_SEED explores others.
    const quint32 seed = qEnvironmentVariableIsSet("SORVEX_FUZZ_SEED")
                             ? quint32(qEnvironmentVariableIntValue("SORVEX_FUZZ_SEED"))
                             : 20261210u;
    QRandomGenerator rng(seed);
    T250Read read;
    FrameFeeder feed(read);
    // Contents that may be confirmed: cards that lay on the reader for two
    // frames or more (bytes of a card can still be taken after the next card
    // came, when it was lifted less than three seconds before).
    QSet<QString> allowed;
    std::vector<TEvent> recent;  // the events of the last few sessions
    std::vector<size_t> sessionStarts;
    int sessions = 0, confirmed = 0;
    for (int session = 0; session < 12000; ++session, ++sessions) {
        QByteArray stream;
        if (rng.bounded(4) == 0)
            stream += Noise(rng, rng.bounded(1, 400));
        const TEmitCard card = RandomCard(rng);
        const QByteArray frame = EmitFrame(card);
        const int repeats = rng.bounded(1, 6);
        QMap<QString, int> carried;
        QStringList story;  // what went over the line, for a failure message
        for (int i = 0; i < repeats; ++i) {
            QByteArray f = frame;
            if (rng.bounded(5) == 0)
                Mutate(rng, f);
            if (i == 0 && rng.bounded(3) == 0)
                f = f.mid(rng.bounded(1, 217));  // caught mid-frame
            if (i == repeats - 1 && rng.bounded(3) == 0)
                f = f.left(rng.bounded(0, 217));  // lifted mid-frame
            // The card went over the line when its content (the number, week,
            // year and the punch slots, bytes 3 to 160 less the unused ones)
            // arrived in one piece, wherever its sync mark and check bytes went.
            // A frame mutated the same way twice in a row sends that content.
            if (CarriesCard(f, frame))
                ++carried[TailOf(frame)];
            else if (f.size() >= 160 && f.startsWith("\xFF\xFF"))
                ++carried[TailOf(f)];
            int diff = -1;
            for (int k = 0; k < std::min(f.size(), frame.size()) && diff < 0; ++k)
                if (f[k] != frame[k])
                    diff = k;
            story << QStringLiteral("frame %1: %2 bytes, first difference at %3 (%4 for %5), starts %6")
                         .arg(i).arg(f.size()).arg(diff)
                         .arg(diff >= 0 ? uint8_t(f[diff]) : 0).arg(diff >= 0 ? uint8_t(frame[diff]) : 0)
                         .arg(QString::fromLatin1(f.left(24).toHex()));
            stream += f;
            if (rng.bounded(6) == 0)
                stream += Noise(rng, rng.bounded(1, 30));
        }
        // The card lay on the reader for two frames or more; or a frame
        // mutated the same way twice in a row sent that content twice.
        if (repeats >= 2 && carried.value(TailOf(frame)) >= 1)
            allowed.insert(TailOf(frame));
        for (auto it = carried.cbegin(); it != carried.cend(); ++it)
            if (it.value() >= 2)
                allowed.insert(it.key());

        sessionStarts.push_back(recent.size());
        if (sessionStarts.size() > 3) {
            recent.erase(recent.begin(), recent.begin() + static_cast<long>(sessionStarts[1]));
            const size_t drop = sessionStarts[1];
            sessionStarts.erase(sessionStarts.begin());
            for (size_t& st : sessionStarts)
                st -= drop;
        }
        const QByteArray wire = EmitWire(stream);
        // Chunks as a port delivers them; sometimes a pause inside the card.
        qsizetype at = 0;
        while (at < wire.size()) {
            const int n = rng.bounded(1, 300);
            feed.Arrive(wire.mid(at, n));
            recent.push_back({wire.mid(at, n), 0});
            at += n;
            if (rng.bounded(200) == 0) {
                const int p = rng.bounded(2000, 4000);
                feed.Pause(p);
                recent.push_back({QByteArray(), p});
            }
        }
        const int pause = rng.bounded(10) == 0 ? 500 : 3000 + rng.bounded(2000);
        feed.Pause(pause);
        feed.Arrive(QByteArray());
        recent.push_back({QByteArray(), pause});
        for (const QString& e : std::as_const(feed.Emits)) {
            ++confirmed;
            ASSERT_TRUE(allowed.contains(Tail(e))) << "session " << session << ": " << qPrintable(e) << "\ncard "
                                                 << qPrintable(QString::fromLatin1(frame.left(24).toHex())) << "\n"
                                                 << qPrintable(story.join('\n')) << "\nreplay:\n"
                                                 << qPrintable(Replay(recent));
        }
        feed.Emits.clear();
        feed.Cards.clear();
    }
    SetMessageListSink(nullptr);
    // The run must confirm plenty of real cards, or it proved little.
    EXPECT_GT(confirmed, sessions / 4);
    RecordProperty("confirmed", confirmed);
}

// The hostile streams a reader can send: a card whose frames are torn short
// before the next sync mark, a card whose frames all carry the same flipped
// bits in their punch area, runs of $FF and noise with pieces of frames in
// it, next to honest cards (some caught or lifted mid-frame). A false card
// is a confirmation of anything but an honest card's own content: the
// count over 2,000 streams is the figure, and it must be 0.
TEST(FrameFuzz, NoFalseCardFromTwoThousandRandomAndTornStreams)
{
    TempProgramDir home;
    SetMessageListSink([](const QString&) {});
    QRandomGenerator rng(41u);
    T250Read read;
    FrameFeeder feed(read);
    int falseCards = 0, honestConfirmed = 0;
    constexpr int kStreams = 2000;
    for (int s = 0; s < kStreams; ++s) {
        const TEmitCard card = RandomCard(rng);
        const QByteArray frame = EmitFrame(card);
        QByteArray stream;
        bool honest = false;
        switch (s % 4) {
        case 0: {  // honest, perhaps caught and lifted mid-frame
            honest = true;
            // a whole pair and the next sync mark, even when caught mid-frame
            const int repeats = rng.bounded(4, 7);
            for (int i = 0; i < repeats; ++i)
                stream += frame;
            if (rng.bounded(2))
                stream = stream.mid(rng.bounded(1, 217));
            break;
        }
        case 1: {  // torn: the same first bytes again and again
            const QByteArray torn = frame.left(rng.bounded(20, 217));
            for (int i = 0, n = rng.bounded(3, 6); i < n; ++i)
                stream += torn;
            break;
        }
        case 2: {  // the same bits flipped in every frame
            QByteArray bad = frame;
            const int at = rng.bounded(11, 161);
            bad[at] = static_cast<char>(bad[at] ^ rng.bounded(1, 256));
            for (int i = 0, n = rng.bounded(3, 6); i < n; ++i)
                stream += bad;
            break;
        }
        default:  // noise rich in $FF with pieces of the frame in it
            for (int i = 0, n = rng.bounded(2, 6); i < n; ++i)
                stream += Noise(rng, rng.bounded(1, 120)) + frame.mid(rng.bounded(0, 100), rng.bounded(20, 200));
            break;
        }
        const QByteArray wire = EmitWire(stream);
        for (qsizetype at = 0; at < wire.size();) {
            const int n = rng.bounded(1, 300);
            feed.Arrive(wire.mid(at, n));
            at += n;
        }
        feed.Pause(3000 + rng.bounded(2000));
        feed.Arrive(QByteArray());
        // A card left on the reader is confirmed again (the dispatch's repeat
        // filter drops those): one honest card per stream.
        bool confirmed = false;
        for (const QString& e : std::as_const(feed.Emits)) {
            if (honest && Tail(e) == TailOf(frame))
                confirmed = true;
            else
                ++falseCards;
        }
        honestConfirmed += confirmed ? 1 : 0;
        feed.Emits.clear();
        feed.Cards.clear();
    }
    SetMessageListSink(nullptr);
    std::printf("[ figure ] false cards in %d random and torn streams: %d (honest cards confirmed: %d of %d)\n", kStreams,
                falseCards, honestConfirmed, kStreams / 4);
    RecordProperty("false_cards", falseCards);
    EXPECT_EQ(falseCards, 0);
    EXPECT_EQ(honestConfirmed, kStreams / 4);
}
