// The mirror against the simulator's dump, variable by variable.
#include "tests/integration/MirrorComparison.h"

#include <QJsonArray>
#include <cstring>
#include <span>
#include <sstream>

#include "source/mirror/DeviceMirror.h"
#include "zir_345/macro_parser.h"

namespace integration {
namespace {

class Differences {
public:
    template <class Mirrored, class Reported>
    void Check(const std::string& what, const Mirrored& mirrored, const Reported& reported) {
        if (!(mirrored == reported)) {
            std::ostringstream line;
            line << what << ": mirror " << Show(mirrored) << ", gateway " << Show(reported);
            lines_.push_back(line.str());
        }
    }
    void Note(const std::string& line) { lines_.push_back(line); }
    std::vector<std::string> Lines() && { return std::move(lines_); }

private:
    template <class T>
    static std::string Show(const T& value) {
        std::ostringstream text;
        if constexpr (std::is_same_v<T, std::string>) {
            text << '"' << value << '"';
        } else {
            text << value;
        }
        return text.str();
    }

    std::vector<std::string> lines_;
};

// Gateway texts are 8-bit; the control port hands them over as Unicode.
std::string Latin1(const QJsonValue& value) {
    return value.toString().toLatin1().toStdString();
}

std::string Text(const char* field, std::size_t capacity) {
    return std::string(field, strnlen(field, capacity));
}

std::string Indexed(const char* name, std::size_t index) {
    return std::string(name) + "[" + std::to_string(index) + "]";
}

// A macro as "cmd:data" lines joined by " | ", from either side.
// The dump writes flags as JSON booleans, everything else as numbers.
qint64 Number(const QJsonValue& value) {
    return value.isBool() ? (value.toBool() ? 1 : 0) : value.toInteger();
}

std::string MacroLines(const macro_storage_t& macro) {
    std::string text;
    for (macro_parser_t parser(macro); !parser.finished(); parser.next()) {
        text += (text.empty() ? "" : " | ") + std::to_string(parser.command()) + ":" +
                std::string(parser.data_text());
    }
    return text;
}

std::string MacroLines(const QJsonArray& lines) {
    std::string text;
    for (const QJsonValue& line : lines) {
        const QJsonArray fields = line.toArray();
        text += (text.empty() ? "" : " | ") + std::to_string(fields.at(0).toInteger()) + ":" +
                Latin1(fields.at(1));
    }
    return text;
}

template <class Element, std::size_t N>
void CheckNumbers(Differences& differences, const char* name, std::span<const Element, N> mirrored,
                  const QJsonArray& reported) {
    differences.Check(std::string(name) + " size", static_cast<qsizetype>(N), reported.size());
    for (std::size_t i = 0; i < N && i < static_cast<std::size_t>(reported.size()); ++i) {
        differences.Check(Indexed(name, i), static_cast<qint64>(mirrored[i]),
                          Number(reported.at(static_cast<qsizetype>(i))));
    }
}

template <std::size_t Rows, std::size_t Capacity>
void CheckTexts(Differences& differences, const char* name, const char (&mirrored)[Rows][Capacity],
                const QJsonArray& reported) {
    differences.Check(std::string(name) + " size", static_cast<qsizetype>(Rows), reported.size());
    for (std::size_t i = 0; i < Rows && i < static_cast<std::size_t>(reported.size()); ++i) {
        differences.Check(Indexed(name, i), Text(mirrored[i], Capacity),
                          Latin1(reported.at(static_cast<qsizetype>(i))));
    }
}

template <std::size_t Rows, std::size_t Columns>
void CheckTable(Differences& differences, const char* name,
                const std::uint16_t (&mirrored)[Rows][Columns], const QJsonArray& reported) {
    differences.Check(std::string(name) + " rows", static_cast<qsizetype>(Rows), reported.size());
    for (std::size_t row = 0; row < Rows && row < static_cast<std::size_t>(reported.size());
         ++row) {
        CheckNumbers(differences, Indexed(name, row).c_str(),
                     std::span<const std::uint16_t, Columns>(mirrored[row]),
                     reported.at(static_cast<qsizetype>(row)).toArray());
    }
}

void CheckDestination(Differences& differences, const destination_t& mirrored,
                      const QJsonValue& reported, std::size_t index) {
    const std::string name = Indexed("destination_container", index);
    const QJsonObject fields = reported.toObject();
    const int kind = reported.isNull() ? 0 : fields.value("kind").toInt();
    differences.Check(name + " kind", static_cast<int>(mirrored.get_destination_type()), kind);
    if (kind == 0 || mirrored.get_destination_type() != kind) {
        return;
    }
    differences.Check(name + " description", std::string(mirrored.get_description()),
                      Latin1(fields.value("de")));
    differences.Check(name + " ports", static_cast<qint64>(mirrored.get_ports_enabled_mask()),
                      fields.value("pt").toInteger());
    const auto& paged = static_cast<const destination_with_send_page_macro_t&>(mirrored);
    differences.Check(name + " page", MacroLines(paged.get_page()),
                      MacroLines(fields.value("pg").toArray()));
    if (kind == destination_t::DESTINATION_RADIO_CHANNEL_T) {
        const auto& channel = static_cast<const destination_radio_channel_t&>(mirrored);
        differences.Check(name + " channel", static_cast<qint64>(channel.get_channel_number()),
                          fields.value("ch").toInteger());
        return;
    }
    const auto& frequency = static_cast<const destination_radio_freq_t&>(mirrored);
    differences.Check(name + " rx", static_cast<qint64>(frequency.get_rx_frequency()),
                      fields.value("rx").toInteger());
    differences.Check(name + " tx", static_cast<qint64>(frequency.get_tx_frequency()),
                      fields.value("tx").toInteger());
    differences.Check(name + " power", static_cast<qint64>(frequency.get_rf_pwr()),
                      fields.value("pw").toInteger());
    differences.Check(name + " bandwidth", static_cast<qint64>(frequency.get_bandwidth()),
                      fields.value("bw").toInteger());
    differences.Check(name + " signalling",
                      static_cast<qint64>(frequency.get_subaudible_signaling_type()),
                      fields.value("st").toInteger());
    differences.Check(name + " signalling direction",
                      static_cast<qint64>(frequency.get_subaudible_rx_tx()),
                      fields.value("sr").toInteger());
    differences.Check(name + " ctcss", static_cast<qint64>(frequency.get_ctcss_frequency()),
                      fields.value("cf").toInteger());
    differences.Check(name + " dcs", std::string(frequency.get_dcs_code()),
                      fields.value("dc").toString().toStdString());
}

}  // namespace

std::vector<std::string> MirrorDifferences(const DeviceMirror& mirror, const QJsonObject& gateway) {
    Differences differences;
    if (gateway.isEmpty()) {
        differences.Note("no state from the simulator");
        return std::move(differences).Lines();
    }
    differences.Check("BuildDateTimeCurrent",
                      Text(mirror.BuildDateTimeCurrent, sizeof mirror.BuildDateTimeCurrent),
                      Latin1(gateway.value("BuildDateTimeCurrent")));
    differences.Check("installed_ports", static_cast<qint64>(mirror.installed_ports),
                      gateway.value("installed_ports").toInteger());
    CheckTexts(differences, "radio_name", mirror.radio_name, gateway.value("radio_name").toArray());
    CheckTexts(differences, "group_name", mirror.group_name, gateway.value("group_name").toArray());
    CheckTexts(differences, "group_set_descriptions", mirror.group_set_descriptions,
               gateway.value("group_set_descriptions").toArray());
    differences.Check("active_group_set", static_cast<qint64>(mirror.active_group_set),
                      gateway.value("active_group_set").toInteger());
    CheckNumbers(differences, "port_group_enabled",
                 std::span<const bool, 24>(mirror.port_group_enabled),
                 gateway.value("port_group_enabled").toArray());
    CheckNumbers(differences, "ports_monitoring_port_group",
                 std::span<const std::uint16_t, 24>(mirror.ports_monitoring_port_group),
                 gateway.value("ports_monitoring_port_group").toArray());
    CheckNumbers(differences, "ports_that_tx_to_port_group",
                 std::span<const std::uint16_t, 24>(mirror.ports_that_tx_to_port_group),
                 gateway.value("ports_that_tx_to_port_group").toArray());
    CheckTable(differences, "ports_monitoring_port_group_in_group_set",
               mirror.ports_monitoring_port_group_in_group_set,
               gateway.value("ports_monitoring_port_group_in_group_set").toArray());
    CheckTable(differences, "ports_that_tx_to_port_group_in_group_set",
               mirror.ports_that_tx_to_port_group_in_group_set,
               gateway.value("ports_that_tx_to_port_group_in_group_set").toArray());
    CheckNumbers(
        differences, "per_cmd_source_sync_value",
        std::span<const std::uint16_t, NUM_COMMAND_SOURCES>(mirror.per_cmd_source_sync_value),
        gateway.value("per_cmd_source_sync_value").toArray());

    const QJsonArray destinations = gateway.value("destination_container").toArray();
    differences.Check("destination_container size", static_cast<qsizetype>(MAX_DESTINATIONS),
                      destinations.size());
    for (int i = 0; i < MAX_DESTINATIONS && i < destinations.size(); ++i) {
        CheckDestination(differences, *mirror.destination_container.get_destination(i),
                         destinations.at(i), static_cast<std::size_t>(i));
    }

    const QJsonObject resources = gateway.value("resource_manager").toObject();
    const QJsonArray types = resources.value("types").toArray();
    const QJsonArray selected = resources.value("sel").toArray();
    for (int port = 0; port < 12; ++port) {
        differences.Check(Indexed("resource_manager type", static_cast<std::size_t>(port)),
                          static_cast<qint64>(mirror.resource_manager.get_resource_type(port)),
                          types.at(port).toInteger());
        differences.Check(
            Indexed("resource_manager selected", static_cast<std::size_t>(port)),
            static_cast<qint64>(mirror.resource_manager.get_selected_destination_index(port)),
            selected.at(port).toInteger());
    }

    const QJsonArray macros = gateway.value("macro_storage").toArray();
    differences.Check("macro_storage size", static_cast<qsizetype>(NUM_MACROS), macros.size());
    for (int i = 0; i < NUM_MACROS && i < macros.size(); ++i) {
        differences.Check("macro " + std::to_string(FIRST_MACRO_NUMBER + i),
                          MacroLines(mirror.macro_storage[i]), MacroLines(macros.at(i).toArray()));
    }
    return std::move(differences).Lines();
}

}  // namespace integration
