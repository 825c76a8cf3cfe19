// The structure types of the persistent text format with their member layouts, field
// readers (ParsePersistentField) and value conversions (ConvertStringToData).
// Bit-width members are cut to their width: the number read is stored in its low bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "zir_345/RadioDataTypes.h"
#include "zir_345/macro.h"
#include "zir_345/persist.h"

// Entries of `commands`, and r_DTMF_ENTER_PROGRAMMING_MACRO / r_DTMF_EXIT_PROGRAMMING_MACRO.
struct ram_command_info_t {
    std::uint8_t nl : 3;  // length of the command's code
    std::uint8_t ul : 3;
    std::uint16_t eb;
    char nm[7];  // the command's code characters
};
constexpr std::size_t RAM_COMMAND_NM_CAPACITY = 7;

// rx_access_mask, dtmf_access_mask: seven port masks.
struct access_mask_type {
    std::uint16_t snr;
    std::uint16_t cor;
    std::uint16_t pl;
    std::uint16_t vox;
    std::uint16_t sw;
    std::uint16_t sp;
    std::uint16_t va;
};

// Entries of `timers` and the timer subsets: 4 bytes; only rst (the second half) is read.
struct timer_type {
    std::uint16_t count;  // running value, not in the text
    std::uint16_t rst;
};
static_assert(sizeof(timer_type) == 4);

// Entries of `macro_info`.
struct macro_info_type {
    std::uint8_t el : 6;
    bool vl : 1;
};

// Entries of `personality_index`: kind (0 factory, 1 user) and 0-based index.
struct personality_index_type {
    int t;
    int i;
};

constexpr std::size_t PERSONALITY_NAME_CAPACITY = 10;
constexpr std::size_t PERSONALITY_DESCRIPTION_CAPACITY = 40;
constexpr const char* USER_PERSONALITY_DESCRIPTION = "User defined personality";

// Entries of `user_personalities`.
struct personality_struct_type {
    char name[PERSONALITY_NAME_CAPACITY];
    char description[PERSONALITY_DESCRIPTION_CAPACITY];  // not in the text: set by the reader
    int txa;
    int tld;
    int rxa;
    int agc;
    int vxth;
    vox_response_t vxr;
    int tl;
    struct {
        std::uint16_t snr;
        std::uint16_t cis;
        std::uint16_t pis;
        std::uint16_t vis;
        std::uint16_t sis;
        std::uint16_t spis;
        std::uint16_t vais;
    } ac;
    int cp;
    int pp;
    struct {
        std::uint32_t ht;
        std::uint32_t rxto;
        std::uint32_t kd;
        std::uint32_t hd;
    } t;
    int rnr;
};

// Entries of `user_info`.
struct user_info_type {
    int cs[8];
    std::uint8_t cl : 4;
    bool en : 1;  // same byte as cl, above it
    char ps[8];
    std::uint8_t pl : 4;
    std::uint8_t : 0;
    std::uint8_t ul : 3;
    std::uint8_t pt : 2;  // same byte as ul, above it
    std::uint16_t pr;
};
constexpr std::size_t USER_INFO_PS_CAPACITY = 8;

// Entries of `autodial_numbers`.
struct autodial_slot_type {
    std::uint8_t ln : 5;
    bool pd : 1;
    bool en : 1;
    bool cr : 1;
    char dgt[18];
};
constexpr std::size_t AUTODIAL_DGT_CAPACITY = 18;

// Entries of analog_high_times / analog_low_times.
struct time_of_day_type {
    std::uint8_t hrs : 4;
    std::uint8_t min : 6;
    bool pm : 1;
};

// Entries of `scheduler_slots`.
struct scheduler_slot_type {
    std::uint8_t frq : 3;
    std::uint8_t mon : 4;
    std::uint8_t dom : 5;
    std::uint8_t hr : 4;
    bool pm : 1;
    std::uint8_t min : 6;
    bool en : 1;
    std::uint8_t wom : 3;
    std::uint16_t cmd : 12;
};

// `tolvan_info`: eight bytes, fields low bits first.
struct tolvan_info_type {
    std::uint8_t out;  // byte 0 (read as uint16_t, stored in the byte)
    std::uint8_t buc : 4, pwr : 2, rxe : 1, txe : 1;           // byte 1
    std::uint8_t mh1 : 4, ofs : 2, pfk : 1, rdp : 1;           // byte 2 (mh1 is the tag "1mh")
    std::uint8_t tkh : 4, hkh : 4;                             // byte 3
    std::uint8_t plf : 6, ple : 1, pld : 1;                    // byte 4
    std::uint8_t squ : 4, lvl : 4;                             // byte 5
    std::uint8_t scn : 1, osq : 1, msv : 1, mps : 1, mmy : 4;  // byte 6
    std::uint8_t mst;                                          // byte 7
};
static_assert(sizeof(tolvan_info_type) == 8);
// Byte image (little end first as on the gateway) and back.
void TolvanInfoFromBytes(const std::uint8_t (&bytes)[8], tolvan_info_type* target);
void TolvanInfoToBytes(const tolvan_info_type& info, std::uint8_t (&bytes)[8]);

// `hf_radio_detailed_state`.
struct hf_radio_detailed_state_type {
    int rxf;
    int txf;
    std::int8_t vfo;
    std::uint8_t spl;
    std::uint8_t mod;
    std::uint8_t hcs;
    bool nak;
    bool utd;
    std::uint8_t plf;
    bool ple;
    bool pld;
};

// Entries of `beacon_slot`.
struct beacon_slot_type {
    int cmd;
    std::uint8_t it;
    int sec;
    std::uint8_t typ;
    std::uint8_t isz;
};

// Entries of `rx_priorities`.
struct rx_priority_type {
    std::uint8_t num;
    unsigned long long bits;
    std::uint16_t mask[12];
};

constexpr std::size_t NETWORK_ADDRESS_CAPACITY = 17;
constexpr std::size_t NETWORK_NAME_CAPACITY = 80;

// NetworkConfigStruct, CurrentNetworkConfig.
struct NetworkConfigStructType {
    std::uint8_t ma[6];                  // hardware address
    char ipa[NETWORK_ADDRESS_CAPACITY];  // IP address
    char ipn[NETWORK_ADDRESS_CAPACITY];  // netmask
    char hn[NETWORK_NAME_CAPACITY];      // host name
    char dn[NETWORK_NAME_CAPACITY];      // domain name
    char gat[NETWORK_ADDRESS_CAPACITY];  // default gateway
    char lh[NETWORK_ADDRESS_CAPACITY];
    char nms0[NETWORK_ADDRESS_CAPACITY];  // name servers
    char nms1[NETWORK_ADDRESS_CAPACITY];
    char nms2[NETWORK_ADDRESS_CAPACITY];
    char ntps0[NETWORK_ADDRESS_CAPACITY];  // time servers
    char ntps1[NETWORK_ADDRESS_CAPACITY];
    char ntps2[NETWORK_ADDRESS_CAPACITY];
    int en;    // network enabled
    int dhcp;  // DHCP in use
};

// Types without a text form: their lines are recognised, their values left unchanged.
struct beacon_state_type {
    std::uint8_t bytes[16];
};
struct word_t {
    std::uint16_t word;
};

// Field readers: true when the field's name is one of the type's tags and its value converted.
bool ParsePersistentField(const PersistentStructParser& parser, ram_command_info_t* target);
bool ParsePersistentField(const PersistentStructParser& parser, access_mask_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, timer_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, macro_info_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, personality_index_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, personality_struct_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, user_info_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, autodial_slot_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, time_of_day_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, scheduler_slot_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, tolvan_info_type* target);
bool ParsePersistentField(const PersistentStructParser& parser,
                          hf_radio_detailed_state_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, beacon_slot_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, rx_priority_type* target);
bool ParsePersistentField(const PersistentStructParser& parser, NetworkConfigStructType* target);
bool ParsePersistentField(const PersistentStructParser& parser, persistent_macro_cmd_t* target);

// Structure conversions: false (nothing changed) when the text is not a structure ("{", shorter
// than 4096); otherwise every recognised field is stored and true is returned.
bool ConvertStringToData(std::string_view text, ram_command_info_t* target);
bool ConvertStringToData(std::string_view text, access_mask_type* target);
bool ConvertStringToData(std::string_view text, timer_type* target);
bool ConvertStringToData(std::string_view text, macro_info_type* target);
bool ConvertStringToData(std::string_view text, personality_index_type* target);
// Sets the description to "User defined personality" before reading the fields.
bool ConvertStringToData(std::string_view text, personality_struct_type* target);
bool ConvertStringToData(std::string_view text, user_info_type* target);
bool ConvertStringToData(std::string_view text, autodial_slot_type* target);
bool ConvertStringToData(std::string_view text, time_of_day_type* target);
bool ConvertStringToData(std::string_view text, scheduler_slot_type* target);
bool ConvertStringToData(std::string_view text, tolvan_info_type* target);
bool ConvertStringToData(std::string_view text, hf_radio_detailed_state_type* target);
bool ConvertStringToData(std::string_view text, beacon_slot_type* target);
bool ConvertStringToData(std::string_view text, rx_priority_type* target);
bool ConvertStringToData(std::string_view text, NetworkConfigStructType* target);
bool ConvertStringToData(std::string_view text, persistent_macro_cmd_t* target);
// macro_storage_t: empties the macro, then appends each "i[k]" field's command in order; an
// append the store refuses (does not fit) is skipped. Declared in macro.h.

// No text form: always false, target unchanged.
bool ConvertStringToData(std::string_view text, beacon_state_type* target);
bool ConvertStringToData(std::string_view text, word_t* target);
