// Parsing of the few command-line options; ports must be 1..65535.
#include "source/app/CommandLine.h"

#include <charconv>

namespace {

// Parses the whole text as a decimal int. It refuses empty text, trailing characters ("80x"), a
// leading sign or space, overflow, and values outside 1..65535. On any refusal *port is left as it
// was, so the option keeps its default.
bool ReadPort(const std::string& text, int* port) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects partial parses. For example, "2121 " stops at the space, so end is
    // short of the text's end and the port is refused.
    if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > 65535) {
        return false;
    }
    *port = value;
    return true;
}

}  // namespace

// Arguments are read left to right, and a repeated option overwrites the earlier value. The first
// error stops the walk, and options is returned with error set and only the fields parsed before
// it filled in.
CommandLineOptions ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::optional<std::string> value;
        // Only names starting with "--" are split at '='. "--ftp-port=2121" becomes name
        // "--ftp-port" with value "2121", while "-h=1" stays whole and is refused as unknown.
        if (const auto equals = name.find('=');
            name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        // A value split off with '=' is ignored for the flags, so "--help=no" still sets help.
        if (name == "--help" || name == "-h") {
            options.help = true;
            continue;
        }
        if (name == "--version" || name == "-v") {
            options.version = true;
            continue;
        }
        const bool takes_value = name == "--settings" || name == "--telnet-port" ||
                                 name == "--ftp-port" || name == "--voip-port" ||
                                 name == "--check-csv";
        if (!takes_value) {
            // The message quotes the argument as typed, including any "=value" part.
            options.error = "unknown option " + arguments[i];
            return options;
        }
        // Without '=', the next argument is taken as the value whatever it looks like, so
        // "--settings --help" sets settings_path to "--help".
        if (!value) {
            if (i + 1 >= arguments.size()) {
                options.error = name + " needs a value";
                return options;
            }
            value = arguments[++i];
        }
        if (name == "--settings") {
            // An empty value is refused, whether it came as "--settings=" or as an empty next
            // argument.
            if (value->empty()) {
                options.error = "--settings needs a file name";
                return options;
            }
            options.settings_path = *value;
            continue;
        }
        if (name == "--check-csv") {
            if (value->empty()) {
                options.error = "--check-csv needs a file name";
                return options;
            }
            options.check_csv_path = *value;
            continue;
        }
        // Only the three port options can reach this point, so any name other than telnet or FTP
        // selects voip_port.
        int* port = name == "--telnet-port" ? &options.telnet_port
                    : name == "--ftp-port"  ? &options.ftp_port
                                            : &options.voip_port;
        if (!ReadPort(*value, port)) {
            options.error = name + " needs a port number from 1 to 65535";
            return options;
        }
    }
    return options;
}

std::string CommandLineHelp(const std::string& program) {
    return "Usage: " + program +
           " [options]\n"
           "Operator console of the ZORA radio-interoperability gateway.\n\n"
           "  --settings FILE     settings file to use instead of the per-user one\n"
           "  --telnet-port N     the gateway's telnet port (default 23)\n"
           "  --ftp-port N        the gateway's FTP port (default 21)\n"
           "  --voip-port N       UDP port of the VoIP audio (default 23000)\n"
           "  --check-csv FILE    check a frequency table CSV (own format or CHIRP's) without a\n"
           "                      gateway: the destinations it gives on standard output in the\n"
           "                      export format, refused rows on standard error; exit status 0\n"
           "                      all rows map, 1 some refused, 2 file unreadable\n"
           "  --help              show this text\n"
           "  --version           show the console version\n";
}
