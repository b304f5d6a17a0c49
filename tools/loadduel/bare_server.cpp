// The bare handler the game server is measured against: cpp-httplib with the server's own
// settings (pool, no-delay, backlog, time-outs, body read by a content reader), answering every
// script at once with a fixed "ok" and no game logic or store.
//
//   bare_server PORT [THREADS]

#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <httplib.h>

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::printf("usage: bare_server PORT [THREADS]\n");
        return 0;
    }
    if (argc < 2 || argc > 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: bare_server PORT [THREADS]\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int threads = argc > 2 ? std::atoi(argv[2]) : 512;
    httplib::Server http;
    http.set_tcp_nodelay(true);
    http.set_read_timeout(5, 0);
    http.set_write_timeout(5, 0);
    http.set_keep_alive_timeout(5);
    http.set_keep_alive_max_count(1000);
    http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    int listening = -1;
    http.set_socket_options([&](socket_t s) {
        int yes = 1;
        setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = s;
    });
    for (const char* path : {"/login.php", "/findopponent.php", "/synchronize.php", "/statistic.php",
                             "/loadingreport.php", "/gamefinish.php", "/file.php"}) {
        http.Post(path, [](const httplib::Request&, httplib::Response& response,
                           const httplib::ContentReader& reader) {
            std::string body;
            reader([&](const char* data, std::size_t size) {
                body.append(data, size);
                return body.size() <= 64 * 1024;
            });
            response.set_content("{\"result\":\"ok\",\"game_data\":\"\"}", "application/json");
        });
    }
    if (!http.bind_to_port("127.0.0.1", port)) return 1;
    listen(listening, 1024);
    std::printf("listening 127.0.0.1:%d\n", port);
    std::fflush(stdout);
    http.listen_after_bind();
}
