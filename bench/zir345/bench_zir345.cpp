// Throughput of the remote-logging CRC (bulk and byte paths, next to zlib's CRC-32 over the same
// buffer) and of the value conversions and structure parser the reader runs on every line.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zir_345/crc.h"
#include "zir_345/destinations.h"
#include "zir_345/persist.h"
#include "zir_345/persist_types.h"

namespace {

// Built once and shared by three benchmarks: 1 MiB from a linear congruential step. Each byte
// takes bits 16 to 23 of the state, and the fixed seed gives identical contents on every run.
const std::vector<unsigned char>& OneMebibyte() {
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> bytes(1 << 20);
        std::uint32_t state = 12345;
        for (auto& b : bytes) {
            state = state * 1103515245u + 12345u;
            b = static_cast<unsigned char>(state >> 16);
        }
        return bytes;
    }();
    return buffer;
}

void BM_Crc32Bulk(benchmark::State& state) {
    const auto& buffer = OneMebibyte();
    crc_t crc;
    for (auto _ : state) {
        // The reset makes each iteration compute one whole-buffer CRC from the starting value,
        // rather than continuing from the previous iteration's result.
        crc.reset();
        crc.add_bytes(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(crc.value());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32Bulk);

void BM_Crc32BulkSkippingCarriageReturns(benchmark::State& state) {
    // Remote-logging text: lines of about 40 characters ending in "\r\n".
    std::string text;
    // The line is 42 bytes long, so 24967 copies give 1048614 bytes, the first size of at least 1
    // MiB. The bytes-processed figure counts the skipped carriage returns as well.
    while (text.size() < (1u << 20)) {
        text += "i[123]={pt=0xFFF,de=\"Fire\",pg={},ch=0xC}\r\n";
    }
    crc_t crc;
    for (auto _ : state) {
        crc.reset();
        crc.add_bytes_skipping_carriage_returns(text.data(), text.size());
        benchmark::DoNotOptimize(crc.value());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Crc32BulkSkippingCarriageReturns);

// One call per byte over the same buffer as the bulk benchmark, so the two throughputs compare
// directly.
void BM_Crc32ByteAtATime(benchmark::State& state) {
    const auto& buffer = OneMebibyte();
    crc_t crc;
    for (auto _ : state) {
        crc.reset();
        for (const unsigned char b : buffer) {
            crc.add_byte(b);
        }
        benchmark::DoNotOptimize(crc.value());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_Crc32ByteAtATime);

void BM_ZlibCrc32(benchmark::State& state) {
    const auto& buffer = OneMebibyte();
    for (auto _ : state) {
        // In zlib, crc32 with a null buffer returns the starting value, and the second call runs
        // over the whole mebibyte.
        uLong value = crc32(0L, Z_NULL, 0);
        value = crc32(value, buffer.data(), static_cast<uInt>(buffer.size()));
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(buffer.size()));
}
BENCHMARK(BM_ZlibCrc32);

void BM_ConvertStringToDataUint16(benchmark::State& state) {
    // Five inputs per iteration, in hex, decimal, leading-zero, negative and short forms, so items
    // processed is five times the iteration count.
    const std::string_view texts[] = {"0x0FFF", "65535", "017", "-1", "12"};
    std::uint16_t value = 0;
    for (auto _ : state) {
        for (const auto text : texts) {
            benchmark::DoNotOptimize(ConvertStringToData(text, &value));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 5);
}
BENCHMARK(BM_ConvertStringToDataUint16);

void BM_StructParserDestination(benchmark::State& state) {
    const std::string_view text =
        "{pt=0xFFF,de=\"Fire dispatch\",pg={},rx=0x8BBB7C0,tx=0x8BBB7C0,pw=h,bw=n,st=c,sr=rt,"
        "cf=0x3E8,dc=023}";
    // One destination is reused across iterations, and each parse writes into it again.
    destination_radio_freq_t destination;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertStringToData(text, &destination));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StructParserDestination);

void BM_StructParserPersonality(benchmark::State& state) {
    const std::string_view text =
        "{name=\"Repeater\",txa=10,tld=2,rxa=-3,agc=1,vxth=40,vxr=\"m\",tl=0,ac.snr=0x1,"
        "ac.cis=0x2,ac.pis=0x4,ac.vis=0x8,ac.sis=0x10,ac.spis=0x20,ac.vais=0x40,cp=1,pp=0,"
        "t.ht=0x64,t.rxto=0x2EE0,t.kd=0x0,t.hd=0x0,rnr=1}";
    // Value-initialised once, then parsed into on every iteration.
    personality_struct_type personality{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(ConvertStringToData(text, &personality));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_StructParserPersonality);

void BM_SectionOf1000Rows(benchmark::State& state) {
    // 307 timer rows followed by 1000 command rows. The section headers end in "\n" while the rows
    // end in "\r\n".
    std::string text = "[timers]\n";
    for (int i = 0; i < 307; ++i) {
        text += "i[" + std::to_string(i) + "]={rst=0x" + std::to_string(100 + i) + "}\r\n";
    }
    text += "[commands]\n";
    for (int i = 0; i < 1000; ++i) {
        text += "i[" + std::to_string(i) + "]={nl=3,ul=0,eb=0x0,nm=\"*" + std::to_string(i % 100) +
                "\"}\r\n";
    }
    // Static arrays are reused by every iteration, and each parse overwrites them.
    static timer_type timers[307];
    static ram_command_info_t commands[1000];
    for (auto _ : state) {
        // A new reader over the same text is created each iteration. The timers section is parsed
        // before the commands section, the order in which they appear in the text.
        persistent_line_reader_t reader(text);
        reader.read_line();
        ParsePersistentArray(reader, "timers", timers, 307);
        ParsePersistentArray(reader, "commands", commands, 1000);
        benchmark::DoNotOptimize(commands[999].eb);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_SectionOf1000Rows);

}  // namespace
