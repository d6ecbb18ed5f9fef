// The one translation unit that holds Boost.Asio's TLS functions; see
// CMakeLists.txt.
#include <boost/asio/ssl/impl/src.hpp>
