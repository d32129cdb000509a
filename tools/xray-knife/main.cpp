// Stand-in for the delay tester: `xray-knife net http -c LINK` prints "Real Delay: <ms>ms".
#include "connect_timer.h"
#include "link_server.h"

#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

constexpr std::chrono::seconds connectLimit{5};

} // namespace

int main(int argc, char** argv) {
    if (argc != 5 || std::string_view(argv[1]) != "net" || std::string_view(argv[2]) != "http" ||
        std::string_view(argv[3]) != "-c") {
        std::cerr << "usage: xray-knife net http -c LINK\n";
        return 2;
    }
    xray_knife::Server server;
    try {
        server = xray_knife::linkServer(argv[4]);
    } catch (const xray_knife::LinkError& error) {
        std::cerr << "xray-knife: " << error.what() << "\n";
        return 1;
    }
    const auto delay = xray_knife::timeTcpConnect(server.host, server.port, connectLimit);
    std::cout << "Real Delay: " << (delay ? delay->count() : -1) << "ms" << std::endl;
    // The resolver thread may still be waiting on a slow name server; nothing is left to wait for.
    std::_Exit(0);
}
