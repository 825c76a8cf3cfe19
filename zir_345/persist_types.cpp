// Field readers and conversions of the structure types of the persistent text format.
#include "zir_345/persist_types.h"

#include <cstring>

namespace {
// Converts into a temporary of the read type, then stores; bit-width members are cut by the
// assignment to their bit field.
template <class Read, class Store>
bool ReadInto(const PersistentStructParser& parser, Store store) {
    // The temporary is zero-initialised and `store` runs only after a successful conversion, so a
    // field whose text fails to convert leaves the member exactly as it was.
    Read value{};
    if (!ConvertStringToData(parser.field_value(), &value)) {
        return false;
    }
    store(value);
    return true;
}

// Overload resolution on the member's own type picks the conversion, so the accepted range is that
// type's: an int member takes strtol-style text, an enum member takes a name.
template <class T>
bool ReadMember(const PersistentStructParser& parser, T* member) {
    return ConvertStringToData(parser.field_value(), member);
}

// The capacity counts the terminating NUL, so the quoted text may hold at most capacity - 1
// characters; longer text fails and the buffer keeps its old contents.
bool ReadString(const PersistentStructParser& parser, char* member, std::size_t capacity) {
    return ConvertStringToData(parser.field_value(), member, capacity);
}

// Bit-field members are read as uint8_t (or bool) and cut to their width.
#define ZIR_READ_BITS(parser, Read, target, member) \
    ReadInto<Read>(parser, [&](Read v) { (target)->member = v; })
}  // namespace

// Like every field reader here, it returns false for an unknown name or a failed conversion.
// ConvertStructFields ignores that result, so unknown fields in the text are skipped and do not
// stop the walk.
bool ParsePersistentField(const PersistentStructParser& p, ram_command_info_t* t) {
    if (p.field_is("nl")) {
        // Read as uint8_t and assigned to the bit field, so values above the field's width keep
        // only their low bits. For a 3-bit field, "9" would be stored as 1.
        return ZIR_READ_BITS(p, std::uint8_t, t, nl);
    }
    if (p.field_is("ul")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, ul);
    }
    if (p.field_is("eb")) {
        return ReadMember(p, &t->eb);
    }
    if (p.field_is("nm")) {
        return ReadString(p, t->nm, sizeof t->nm);
    }
    return false;
}

// A pointer-to-member table replaces a chain of ifs; this works only because all seven members
// share the type std::uint16_t. The first entry whose name equals the field name is used.
bool ParsePersistentField(const PersistentStructParser& p, access_mask_type* t) {
    struct Tag {
        const char* name;
        std::uint16_t access_mask_type::*member;
    };
    static constexpr Tag kTags[] = {
        {"snr", &access_mask_type::snr}, {"cor", &access_mask_type::cor},
        {"pl", &access_mask_type::pl},   {"vox", &access_mask_type::vox},
        {"sw", &access_mask_type::sw},   {"sp", &access_mask_type::sp},
        {"va", &access_mask_type::va},
    };
    for (const Tag& tag : kTags) {
        if (p.field_is(tag.name)) {
            return ReadMember(p, &(t->*tag.member));
        }
    }
    return false;
}

// The && stops before any conversion when the name differs, so a foreign field returns false and
// rst is untouched.
bool ParsePersistentField(const PersistentStructParser& p, timer_type* t) {
    return p.field_is("rst") && ReadMember(p, &t->rst);
}

bool ParsePersistentField(const PersistentStructParser& p, macro_info_type* t) {
    if (p.field_is("el")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, el);
    }
    if (p.field_is("vl")) {
        return ZIR_READ_BITS(p, bool, t, vl);
    }
    return false;
}

bool ParsePersistentField(const PersistentStructParser& p, personality_index_type* t) {
    if (p.field_is("t")) {
        return ReadMember(p, &t->t);
    }
    if (p.field_is("i")) {
        return ReadMember(p, &t->i);
    }
    return false;
}

namespace {
// The VOX response of a personality: optionally in double quotes, at most 254 characters.
bool ReadVoxResponseName(std::string_view text, vox_response_t* target) {
    // Quotes are removed only when both ends carry one and there are at least two characters. A
    // lone `"` (size 1) is passed on unchanged, and "\"abc\"" becomes abc.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        text = text.substr(1, text.size() - 2);
    }
    // The 254-character limit applies after the quotes are stripped.
    if (text.size() > 254) {
        return false;
    }
    return ConvertStringToData(text, target);
}
}  // namespace

// Plain int members are looked up first, then the two strings, then the dotted names "ac.*" and
// "t.*", which address members of the nested ac and t sub-structures from a flat field list.
bool ParsePersistentField(const PersistentStructParser& p, personality_struct_type* t) {
    struct IntTag {
        const char* name;
        int personality_struct_type::*member;
    };
    static constexpr IntTag kInts[] = {
        {"txa", &personality_struct_type::txa},   {"tld", &personality_struct_type::tld},
        {"rxa", &personality_struct_type::rxa},   {"agc", &personality_struct_type::agc},
        {"vxth", &personality_struct_type::vxth}, {"tl", &personality_struct_type::tl},
        {"cp", &personality_struct_type::cp},     {"pp", &personality_struct_type::pp},
        {"rnr", &personality_struct_type::rnr},
    };
    for (const IntTag& tag : kInts) {
        if (p.field_is(tag.name)) {
            return ReadMember(p, &(t->*tag.member));
        }
    }
    if (p.field_is("name")) {
        return ReadString(p, t->name, sizeof t->name);
    }
    if (p.field_is("vxr")) {
        return ReadVoxResponseName(p.field_value(), &t->vxr);
    }
    // Given "ac.vis", the first branch takes the sub-tag "vis" and writes t->ac.vis. A bare "ac."
    // has size 3, fails the > 3 test, misses "t." as well and returns false.
    const std::string_view name = p.field_name();
    if (name.size() > 3 && name.substr(0, 3) == "ac.") {
        const std::string_view tag = name.substr(3);
        std::uint16_t* member = tag == "snr"    ? &t->ac.snr
                                : tag == "cis"  ? &t->ac.cis
                                : tag == "pis"  ? &t->ac.pis
                                : tag == "vis"  ? &t->ac.vis
                                : tag == "sis"  ? &t->ac.sis
                                : tag == "spis" ? &t->ac.spis
                                : tag == "vais" ? &t->ac.vais
                                                : nullptr;
        // A sub-tag outside the list yields nullptr, so the field is rejected without attempting
        // any conversion.
        return member != nullptr && ReadMember(p, member);
    }
    if (name.size() > 2 && name.substr(0, 2) == "t.") {
        const std::string_view tag = name.substr(2);
        // All four timer sub-members are std::uint32_t, so each converts with the strtoul 32-bit
        // range.
        std::uint32_t* member = tag == "ht"     ? &t->t.ht
                                : tag == "rxto" ? &t->t.rxto
                                : tag == "kd"   ? &t->t.kd
                                : tag == "hd"   ? &t->t.hd
                                                : nullptr;
        return member != nullptr && ReadMember(p, member);
    }
    return false;
}

bool ParsePersistentField(const PersistentStructParser& p, user_info_type* t) {
    if (p.field_is("cs")) {
        // The value must itself be a brace structure such as "{i[0]=..,i[1]=..}", and only its
        // first 8 elements are stored. The result says only whether the text was a structure, not
        // whether any element converted.
        return ConvertStringToArray(p.field_value(), t->cs, 8);
    }
    if (p.field_is("cl")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, cl);
    }
    if (p.field_is("en")) {
        return ZIR_READ_BITS(p, bool, t, en);
    }
    if (p.field_is("ps")) {
        return ReadString(p, t->ps, sizeof t->ps);
    }
    if (p.field_is("pl")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, pl);
    }
    if (p.field_is("ul")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, ul);
    }
    if (p.field_is("pt")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, pt);
    }
    if (p.field_is("pr")) {
        return ReadMember(p, &t->pr);
    }
    return false;
}

// Every member except the dgt string is a bit field; pd, en and cr are read as bool, so any
// integer converts and is then stored as true or false.
bool ParsePersistentField(const PersistentStructParser& p, autodial_slot_type* t) {
    if (p.field_is("ln")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, ln);
    }
    if (p.field_is("pd")) {
        return ZIR_READ_BITS(p, bool, t, pd);
    }
    if (p.field_is("en")) {
        return ZIR_READ_BITS(p, bool, t, en);
    }
    if (p.field_is("cr")) {
        return ZIR_READ_BITS(p, bool, t, cr);
    }
    if (p.field_is("dgt")) {
        return ReadString(p, t->dgt, sizeof t->dgt);
    }
    return false;
}

// hrs and min are cut to their bit widths, and pm is stored as a bool flag.
bool ParsePersistentField(const PersistentStructParser& p, time_of_day_type* t) {
    if (p.field_is("hrs")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, hrs);
    }
    if (p.field_is("min")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, min);
    }
    if (p.field_is("pm")) {
        return ZIR_READ_BITS(p, bool, t, pm);
    }
    return false;
}

// All members except cmd read through uint8_t or bool before being cut to their bit widths.
bool ParsePersistentField(const PersistentStructParser& p, scheduler_slot_type* t) {
    if (p.field_is("frq")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, frq);
    }
    if (p.field_is("mon")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, mon);
    }
    if (p.field_is("dom")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, dom);
    }
    if (p.field_is("hr")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, hr);
    }
    if (p.field_is("pm")) {
        return ZIR_READ_BITS(p, bool, t, pm);
    }
    if (p.field_is("min")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, min);
    }
    if (p.field_is("en")) {
        return ZIR_READ_BITS(p, bool, t, en);
    }
    if (p.field_is("wom")) {
        return ZIR_READ_BITS(p, std::uint8_t, t, wom);
    }
    if (p.field_is("cmd")) {
        // cmd goes through std::uint16_t, so values up to 65535 convert before the assignment
        // keeps only the bits the field holds.
        return ZIR_READ_BITS(p, std::uint16_t, t, cmd);
    }
    return false;
}

bool ParsePersistentField(const PersistentStructParser& p, tolvan_info_type* t) {
    if (p.field_is("out")) {
        // The value is accepted in the uint16_t range and then narrowed modulo 256 by the cast.
        // For example, "300" stores 44 and "256" stores 0.
        return ReadInto<std::uint16_t>(
            p, [&](std::uint16_t v) { t->out = static_cast<std::uint8_t>(v); });
    }
    if (p.field_is("mst")) {
        return ReadMember(p, &t->mst);
    }
// Each use expands to an early-returning name test, so the first matching tag wins. The tag "1mh"
// maps to the member mh1 because a C++ identifier cannot begin with a digit.
#define ZIR_TOLVAN_TAG(tag, member)                       \
    if (p.field_is(tag)) {                                \
        return ZIR_READ_BITS(p, std::uint8_t, t, member); \
    }
    ZIR_TOLVAN_TAG("buc", buc)
    ZIR_TOLVAN_TAG("pwr", pwr)
    ZIR_TOLVAN_TAG("rxe", rxe)
    ZIR_TOLVAN_TAG("txe", txe)
    ZIR_TOLVAN_TAG("1mh", mh1)
    ZIR_TOLVAN_TAG("ofs", ofs)
    ZIR_TOLVAN_TAG("pfk", pfk)
    ZIR_TOLVAN_TAG("rdp", rdp)
    ZIR_TOLVAN_TAG("tkh", tkh)
    ZIR_TOLVAN_TAG("hkh", hkh)
    ZIR_TOLVAN_TAG("plf", plf)
    ZIR_TOLVAN_TAG("ple", ple)
    ZIR_TOLVAN_TAG("pld", pld)
    ZIR_TOLVAN_TAG("squ", squ)
    ZIR_TOLVAN_TAG("lvl", lvl)
    ZIR_TOLVAN_TAG("scn", scn)
    ZIR_TOLVAN_TAG("osq", osq)
    ZIR_TOLVAN_TAG("msv", msv)
    ZIR_TOLVAN_TAG("mps", mps)
    ZIR_TOLVAN_TAG("mmy", mmy)
#undef ZIR_TOLVAN_TAG
    return false;
}

// The eight bytes are copied straight into the object's storage with no field-by-field conversion,
// so their meaning follows the in-memory layout of tolvan_info_type. TolvanInfoToBytes is the
// exact reverse copy.
void TolvanInfoFromBytes(const std::uint8_t (&bytes)[8], tolvan_info_type* target) {
    std::memcpy(target, bytes, sizeof bytes);
}

void TolvanInfoToBytes(const tolvan_info_type& info, std::uint8_t (&bytes)[8]) {
    std::memcpy(bytes, &info, sizeof bytes);
}

// Each member converts through the overload for its own declared type, so the accepted text,
// whether a number range or an enumeration name, depends on that declaration.
bool ParsePersistentField(const PersistentStructParser& p, hf_radio_detailed_state_type* t) {
    if (p.field_is("rxf")) {
        return ReadMember(p, &t->rxf);
    }
    if (p.field_is("txf")) {
        return ReadMember(p, &t->txf);
    }
    if (p.field_is("vfo")) {
        return ReadMember(p, &t->vfo);
    }
    if (p.field_is("spl")) {
        return ReadMember(p, &t->spl);
    }
    if (p.field_is("mod")) {
        return ReadMember(p, &t->mod);
    }
    if (p.field_is("hcs")) {
        return ReadMember(p, &t->hcs);
    }
    if (p.field_is("nak")) {
        return ReadMember(p, &t->nak);
    }
    if (p.field_is("utd")) {
        return ReadMember(p, &t->utd);
    }
    if (p.field_is("plf")) {
        return ReadMember(p, &t->plf);
    }
    if (p.field_is("ple")) {
        return ReadMember(p, &t->ple);
    }
    if (p.field_is("pld")) {
        return ReadMember(p, &t->pld);
    }
    return false;
}

bool ParsePersistentField(const PersistentStructParser& p, beacon_slot_type* t) {
    if (p.field_is("cmd")) {
        return ReadMember(p, &t->cmd);
    }
    if (p.field_is("it")) {
        return ReadMember(p, &t->it);
    }
    if (p.field_is("sec")) {
        return ReadMember(p, &t->sec);
    }
    if (p.field_is("typ")) {
        return ReadMember(p, &t->typ);
    }
    if (p.field_is("isz")) {
        return ReadMember(p, &t->isz);
    }
    return false;
}

// mask is a nested array structure of which at most 12 elements are stored; num and bits convert
// as plain members.
bool ParsePersistentField(const PersistentStructParser& p, rx_priority_type* t) {
    if (p.field_is("num")) {
        return ReadMember(p, &t->num);
    }
    if (p.field_is("bits")) {
        return ReadMember(p, &t->bits);
    }
    if (p.field_is("mask")) {
        return ConvertStringToArray(p.field_value(), t->mask, 12);
    }
    return false;
}

// The string members are found through a name/offset/capacity table, so adding one needs only a
// new table entry.
bool ParsePersistentField(const PersistentStructParser& p, NetworkConfigStructType* t) {
    struct StringTag {
        const char* name;
        std::size_t offset;
        std::size_t capacity;
    };
// #member makes the tag text identical to the member name, and sizeof the member becomes the
// capacity including the NUL.
#define ZIR_NET_TAG(member) \
    { #member, offsetof(NetworkConfigStructType, member), sizeof(NetworkConfigStructType::member) }
    static constexpr StringTag kStrings[] = {
        ZIR_NET_TAG(ipa),  ZIR_NET_TAG(ipn),   ZIR_NET_TAG(hn),    ZIR_NET_TAG(dn),
        ZIR_NET_TAG(gat),  ZIR_NET_TAG(lh),    ZIR_NET_TAG(nms0),  ZIR_NET_TAG(nms1),
        ZIR_NET_TAG(nms2), ZIR_NET_TAG(ntps0), ZIR_NET_TAG(ntps1), ZIR_NET_TAG(ntps2),
    };
#undef ZIR_NET_TAG
    for (const StringTag& tag : kStrings) {
        if (p.field_is(tag.name)) {
            // Adding the offset to the object's byte address yields the member's own char array,
            // which ReadString then fills within that member's capacity.
            return ReadString(p, reinterpret_cast<char*>(t) + tag.offset, tag.capacity);
        }
    }
    // ma is a nested array structure of which only the first 6 elements are stored.
    if (p.field_is("ma")) {
        return ConvertStringToArray(p.field_value(), t->ma, 6);
    }
    if (p.field_is("en")) {
        return ReadMember(p, &t->en);
    }
    if (p.field_is("dhcp")) {
        return ReadMember(p, &t->dhcp);
    }
    return false;
}

bool ParsePersistentField(const PersistentStructParser& p, persistent_macro_cmd_t* t) {
    if (p.field_is("cmd")) {
        return ReadMember(p, &t->cmd);
    }
    if (p.field_is("data")) {
        return ReadString(p, t->data, sizeof t->data);
    }
    return false;
}

// Each overload forwards to ConvertStructFields, which picks the ParsePersistentField overload for
// the target's type. The result is true whenever the text is a valid structure, even if no field
// matched.
bool ConvertStringToData(std::string_view text, ram_command_info_t* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, access_mask_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, timer_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, macro_info_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, personality_index_type* target) {
    return ConvertStructFields(text, target);
}
// Written out instead of calling ConvertStructFields so that description is filled in before the
// fields are walked. This happens only after the validity check, so invalid text leaves the whole
// target untouched.
bool ConvertStringToData(std::string_view text, personality_struct_type* target) {
    PersistentStructParser parser(text);
    if (!parser.valid()) {
        return false;
    }
    // strncpy copies at most size - 1 characters and the next line writes the NUL itself, so
    // description stays terminated even when the constant is longer than the buffer.
    std::strncpy(target->description, USER_PERSONALITY_DESCRIPTION, sizeof target->description - 1);
    target->description[sizeof target->description - 1] = '\0';
    while (parser.NextField()) {
        ParsePersistentField(parser, target);
    }
    return true;
}
bool ConvertStringToData(std::string_view text, user_info_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, autodial_slot_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, time_of_day_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, scheduler_slot_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, tolvan_info_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, hf_radio_detailed_state_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, beacon_slot_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, rx_priority_type* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, NetworkConfigStructType* target) {
    return ConvertStructFields(text, target);
}
bool ConvertStringToData(std::string_view text, persistent_macro_cmd_t* target) {
    return ConvertStructFields(text, target);
}

// beacon_state_type has no text form: conversion always fails and the target is never written.
bool ConvertStringToData(std::string_view, beacon_state_type*) {
    return false;
}
// word_t likewise has no text form and always reports failure, leaving the target unchanged.
bool ConvertStringToData(std::string_view, word_t*) {
    return false;
}
