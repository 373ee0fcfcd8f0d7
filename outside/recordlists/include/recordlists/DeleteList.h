// Deleting the singly linked record lists (linked through `next`) that a library made with new.
#pragma once

namespace recordlists {

// Deletes every node of the list at `node`, each after `inside` has freed what hangs from it.
template <typename Node, typename Inside>
void DeleteList(Node* node, Inside inside) {
  while (node != nullptr) {
    Node* next = node->next;
    inside(*node);
    delete node;
    node = next;
  }
}

template <typename Node>
void DeleteList(Node* node) {
  DeleteList(node, [](Node&) {});
}

}  // namespace recordlists
