#pragma once
// The wholesaler's virtual-POS page: GET /zandrokart.html shows the account's balance and
// a card form, POST checks the card and records the payment as a receipt, a collection and
// a statement row, then shows the receipt. Name and balance come from the database; the
// query's `firmasi` and `bakiye` are accepted and not trusted.
namespace httplib {
class Server;
}
namespace store {
class Store;
}

namespace http {

void addVirtualPosRoutes(httplib::Server &web, store::Store &store);

} // namespace http
