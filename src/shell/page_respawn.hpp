#pragma once
// Keeps window "main" usable when its page's web process dies: the compiled-in start page is
// loaded again into the same window, which keeps its place, size and shown or hidden state, and
// the new page reads the care document from the store as at any start (every save it was
// answered is on disk). A page that keeps dying is given up on with a message box that offers to
// quit; the tray keeps working either way, and showing the window again tries the page once more.
#include <functional>
#include <string>

#include "main_window.hpp"

namespace mossfern::shell {

inline constexpr const char* kGiveUpText = "Không khởi động lại được cửa sổ Mossfern.";
inline constexpr const char* kGiveUpDetail =
    "Trang của cửa sổ đã dừng nhiều lần liên tiếp. Dữ liệu đã lưu vẫn còn nguyên; biểu tượng Mossfern "
    "ở khay hệ thống vẫn dùng được.";
inline constexpr const char* kGiveUpQuit = "Thoát";
inline constexpr const char* kGiveUpLater = "Để sau";

struct PageRespawnOptions {
  std::string start_uri;
  std::function<void()> quit;  // the box's "Thoát"
};

// Watches the window's web view for as long as it lives.
void keep_page_alive(MainWindow& window, PageRespawnOptions options);

}  // namespace mossfern::shell
