/*
 * Stores one JSON record per progress slot in the preferences: the choice part it belongs to and
 * the choices paid there. IsPaid and MarkPaid compare that part with the one the ProgressSaver has
 * saved now, so a record left from another part counts for nothing and is replaced at the next
 * payment. Without a saver that holds data, nothing reads as paid and nothing is written.
 */
#include "story/PaidChoices.h"

#include "content/BookProgressData.h"
#include "books/ProgressSaver.h"
#include "foundation/Singleton.h"
#include "platform/core/Log.h"
#include "platform/store/Json.h"
#include "foundation/StoredKeys.h"
#include "platform/store/PlayerPrefs.h"

using platform::PlayerPrefs;

namespace {
// The record: {"part":"<the saved choice part>","paid":["Crystals:1", ...]}.
struct Record {
    std::string part;
    std::vector<std::string> paid;
};

// Null also when the saver exists but has no data, so callers need a single check before they use
// Data().
ProgressSaver* Saver() {
    ProgressSaver* saver = Singleton<ProgressSaver>::Instance();
    return saver && saver->Data() ? saver : nullptr;
}

Record Read(const std::string& key) {
    Record record;
    if (key.empty() || !PlayerPrefs::HasKey(key)) return record;
    // Parsing without exceptions turns malformed text into a discarded value, which then fails
    // is_object.
    platform::Json json = platform::Json::parse(PlayerPrefs::GetString(key), nullptr, false);
    bool ok = json.is_object() && json.contains("part") && json["part"].is_string() && json.contains("paid") &&
              json["paid"].is_array();
    if (ok)
        for (const auto& entry : json["paid"])
            if (!entry.is_string()) ok = false;
    // One bad entry drops the whole record: ["Crystals:1", 2] loses Crystals:1 as well.
    if (!ok) {
        platform::Log::Error("Paid choices under " + key + " cannot be read; they are dropped");
        PlayerPrefs::DeleteKey(key);
        return record;
    }
    record.part = json["part"].get<std::string>();
    for (const auto& entry : json["paid"]) record.paid.push_back(entry.get<std::string>());
    return record;
}
}  // namespace

std::string PaidChoices::Key() {
    ProgressSaver* saver = Saver();
    return saver ? StoredKeys::SlotPaid.For(saver->Data()->PartKey()) : std::string();
}

std::string PaidChoices::Entry(Kind kind, int index) {
    return std::string(kind == Kind::Crystals ? "Crystals:" : "Advertisement:") + std::to_string(index);
}

bool PaidChoices::IsPaid(Kind kind, int index) {
    ProgressSaver* saver = Saver();
    if (!saver) return false;
    const Record record = Read(Key());
    // A missing record has an empty part, which must not match a saved part that is empty too.
    if (record.part.empty() || record.part != saver->ReadPart()) return false;
    return std::find(record.paid.begin(), record.paid.end(), Entry(kind, index)) != record.paid.end();
}

void PaidChoices::MarkPaid(Kind kind, int index) {
    ProgressSaver* saver = Saver();
    if (!saver) return;
    const std::string key = Key();
    Record record = Read(key);
    const std::string part = saver->ReadPart();
    // Payments of a former part are discarded here: a record of part A with two entries, marked
    // while B is saved, becomes B with one.
    if (record.part != part) record = Record{part, {}};
    record.paid.push_back(Entry(kind, index));
    platform::Json json = platform::Json::object();
    json["part"] = record.part;
    json["paid"] = record.paid;
    // With the replace handler, text that is not valid UTF-8 gets substitute characters; the
    // default handler would throw.
    PlayerPrefs::SetString(key, json.dump(-1, ' ', false, platform::Json::error_handler_t::replace));
}

void PaidChoices::Forget() {
    const std::string key = Key();
    if (!key.empty() && PlayerPrefs::HasKey(key)) PlayerPrefs::DeleteKey(key);
}
