// The circular singly linked list of the library (see collection.h).
#include "collection.h"

#include <cstring>

#include "suballocator.h"

namespace {

// Folds any comparison result to -1, 0 or 1, the range HCtlCompareProc promises; a memcmp result
// of 37 becomes 1.
int sign(int value) { return (value > 0) - (value < 0); }

// Allocates the link word and the item's bytes as one block, so the item sits right behind the
// node, where defaultData looks for it.
HCtlNode* defaultMake(HCtlList* list, const void* item) {
  size_t size;
  // For string lists the size is the string's length plus its terminator, so "abc" takes 4 bytes;
  // a null item still reserves 1 byte.
  if (list->elementSize == kHCtlStringItems)
    size = item ? std::strlen(static_cast<const char*>(item)) + 1 : 1;
  else
    size = static_cast<size_t>(list->elementSize);
  auto* node = static_cast<HCtlNode*>(HCtlAlloc(sizeof(HCtlNode) + size));
  // The bytes are copied only when an item is given; node + 1 is the first byte past the link
  // word.
  if (node != nullptr && item != nullptr) std::memcpy(node + 1, item, size);
  return node;
}

void* defaultData(HCtlList*, HCtlNode* node) { return node + 1; }

void defaultFree(HCtlList*, HCtlNode* node) { HCtlFree(node); }

// Tried in order: the user's function on the node's data, then case-insensitive string order with
// a null key read as empty, then a byte compare of elementSize bytes, where a null key sorts
// before every node.
int defaultCompare(HCtlList* list, const void* key, HCtlNode* node) {
  const void* data = list->data(list, node);
  if (list->userCompare != nullptr) return sign(list->userCompare(key, data));
  if (list->elementSize == kHCtlStringItems)
    return sign(lstrcmpiA(key ? static_cast<const char*>(key) : "", static_cast<const char*>(data)));
  if (key == nullptr) return -1;
  return sign(std::memcmp(key, data, static_cast<size_t>(list->elementSize)));
}

// Each relink calls this because the cached cursor may name a node whose index has shifted; the
// cursor falls back to the head at index 0, or to -1 when there is no head.
void resetCursor(HCtlList* list) {
  list->cursorIndex = list->count > 0 ? 0 : -1;
  list->cursorNode = list->head;
}

// Takes the node at `index` (valid) out of the chain without freeing it.
HCtlNode* unlink(HCtlList* list, int index) {
  // In a circular list the node before index 0 is the tail, so removing the head needs no special
  // walk; with one node, previous is the node itself.
  HCtlNode* previous = index == 0 ? list->tail : HCtlListAt(list, index - 1);
  HCtlNode* node = previous->next;
  // A lone node points to itself, so removing it clears both ends instead of relinking.
  if (list->count == 1) {
    list->head = list->tail = nullptr;
  } else {
    previous->next = node->next;
    if (node == list->head) list->head = node->next;
    if (node == list->tail) list->tail = previous;
  }
  --list->count;
  if (list->count == 0) list->flags |= kHCtlListEmpty;
  resetCursor(list);
  return node;
}

// Answers the new node's index, count - 1. The first node links to itself, and later ones go
// between the old tail and the head, keeping tail->next == head; the cursor needs no reset because
// no existing index moves.
int linkAtEnd(HCtlList* list, HCtlNode* node) {
  if (list->head == nullptr) {
    node->next = node;
    list->head = list->tail = node;
  } else {
    node->next = list->head;
    list->tail->next = node;
    list->tail = node;
  }
  ++list->count;
  list->flags &= ~kHCtlListEmpty;
  return list->count - 1;
}

int linkAt(HCtlList* list, int index, HCtlNode* node) {
  // Any index outside 0..count-1, including every index on an empty list, appends, so the index ==
  // 0 branch only runs when there is a tail to relink.
  if (index < 0 || index >= list->count) return linkAtEnd(list, node);
  if (index == 0) {
    node->next = list->head;
    // This closes the circle: the tail must point at the new head.
    list->tail->next = node;
    list->head = node;
  } else {
    HCtlNode* previous = HCtlListAt(list, index - 1);
    node->next = previous->next;
    previous->next = node;
  }
  ++list->count;
  list->flags &= ~kHCtlListEmpty;
  resetCursor(list);
  return index;
}

}  // namespace

HCtlList* HCtlListCreate(int elementSize, HCtlMakeProc make, HCtlCompareProc compare,
                         HCtlUserCompareProc userCompare, HCtlFreeNodeProc freeNode, HCtlDataProc data,
                         BOOL sorted) {
  // kHCtlStringItems (-1) is the smallest accepted size; -2 and below give nullptr.
  if (elementSize < kHCtlStringItems) return nullptr;
  auto* list = static_cast<HCtlList*>(HCtlAlloc(sizeof(HCtlList)));
  if (list == nullptr) return nullptr;
  list->elementSize = elementSize;
  list->count = 0;
  list->cursorIndex = -1;
  list->cursorNode = nullptr;
  list->make = make ? make : defaultMake;
  list->compare = compare ? compare : defaultCompare;
  list->userCompare = userCompare;
  list->freeNode = freeNode ? freeNode : defaultFree;
  list->data = data ? data : defaultData;
  list->flags = kHCtlListEmpty | (sorted ? kHCtlListSorted : 0);
  list->head = list->tail = nullptr;
  return list;
}

void HCtlListEmpty(HCtlList* list) {
  if (list == nullptr) return;
  HCtlNode* node = list->head;
  // The walk counts nodes instead of stopping at a null link, because the chain is circular and
  // has no null link.
  for (int i = 0; i < list->count; ++i) {
    HCtlNode* next = node->next;
    list->freeNode(list, node);
    node = next;
  }
  list->head = list->tail = nullptr;
  list->count = 0;
  list->flags |= kHCtlListEmpty;
  resetCursor(list);
}

void HCtlListDestroy(HCtlList* list) {
  if (list == nullptr) return;
  HCtlListEmpty(list);
  HCtlFree(list);
}

int HCtlListAppend(HCtlList* list, const void* item) {
  if (list == nullptr) return -1;
  HCtlNode* node = list->make(list, item);
  if (node == nullptr) return -1;  // no node: no index to report
  return linkAtEnd(list, node);
}

int HCtlListInsert(HCtlList* list, int index, const void* item) {
  if (list == nullptr) return -1;
  HCtlNode* node = list->make(list, item);
  if (node == nullptr) return -1;
  return linkAt(list, index, node);
}

int HCtlListAdd(HCtlList* list, const void* item) {
  if (list == nullptr) return -1;
  if ((list->flags & kHCtlListSorted) == 0) return HCtlListAppend(list, item);
  return HCtlListInsert(list, HCtlListSortedPlace(list, item), item);
}

BOOL HCtlListAppendAll(HCtlList* list, HCtlList* other) {
  if (list == nullptr || other == nullptr || other->data == nullptr) return FALSE;
  const int count = other->count;  // fixed first: `other` may be `list` itself
  HCtlNode* node = other->head;
  for (int i = 0; i < count; ++i) {
    // next is read before appending: when other is list, appending relinks the old tail's next to
    // the new node.
    HCtlNode* next = node->next;
    if (HCtlListAppend(list, other->data(other, node)) < 0) return FALSE;
    node = next;
  }
  return TRUE;
}

HCtlNode* HCtlListAt(HCtlList* list, int index) {
  if (list == nullptr || list->count == 0) return nullptr;
  // -1 reaches the tail directly, without walking and without moving the cursor.
  if (index == -1) return list->tail;
  if (index < 0 || index >= list->count) return nullptr;
  int at = 0;
  HCtlNode* node = list->head;
  // The cursor lets a forward walk resume where the last one stopped: after index 7, asking for 9
  // takes two steps instead of nine, while a lower index restarts from the head.
  if (list->cursorNode != nullptr && list->cursorIndex >= 0 && index >= list->cursorIndex) {
    at = list->cursorIndex;
    node = list->cursorNode;
  }
  for (; at < index; ++at) node = node->next;
  list->cursorIndex = index;
  list->cursorNode = node;
  return node;
}

HCtlNode* HCtlListFind(HCtlList* list, const void* key, int start, int* index) {
  if (list == nullptr || list->count == 0) return nullptr;
  if (start < 0) start = 0;
  // start is taken modulo count, so start 7 in a 5-node list begins at index 2.
  int at = start % list->count;
  HCtlNode* node = HCtlListAt(list, at);
  const bool sorted = (list->flags & kHCtlListSorted) != 0;
  bool fromHead = at == 0;
  // seen caps the search at count comparisons, so a full circle without a match ends it.
  for (int seen = 0; seen < list->count; ++seen) {
    const int order = list->compare(list, key, node);
    if (order == 0) {
      if (index != nullptr) *index = at;
      return node;
    }
    if (sorted && order < 0) {
      // Past the key's place: only the part before `start` can still hold it.
      if (fromHead) return nullptr;
      fromHead = true;
      at = 0;
      node = list->head;
      continue;
    }
    node = node->next;
    // Stepping past the last index wraps to 0, and reaching 0 marks that the part before start is
    // now being searched.
    at = at + 1 == list->count ? 0 : at + 1;
    if (at == 0) fromHead = true;
  }
  return nullptr;
}

int HCtlListSortedPlace(HCtlList* list, const void* key) {
  if (list == nullptr || list->count == 0) return 0;
  // A key above the tail belongs at the end, found without walking the list.
  if (list->compare(list, key, list->tail) > 0) return list->count;
  HCtlNode* node = list->head;
  // The first node not below the key gives the place, so a key goes before its equals: in 1, 3, 5
  // the key 3 gets index 1, and the key 6 gets 3 from the tail check.
  for (int i = 0; i < list->count; ++i, node = node->next)
    if (list->compare(list, key, node) <= 0) return i;
  return list->count;
}

int HCtlListMove(HCtlList* list, int from, int to) {
  if (list == nullptr || from == to || from < 0 || to < 0 || from >= list->count || to >= list->count) return -1;
  // After the unlink the list is one shorter, so a to equal to the old last index lies past the
  // end; linkAt then appends, which still puts the node at index to.
  HCtlNode* node = unlink(list, from);
  linkAt(list, to, node);
  return to;
}

int HCtlListDelete(HCtlList* list, int index) {
  if (list == nullptr || index < 0 || index >= list->count) return 0;
  // The node is taken out of the chain first and only then handed to the free callback.
  list->freeNode(list, unlink(list, index));
  return 1;
}

void* HCtlListData(HCtlList* list, HCtlNode* node) {
  if (list == nullptr || node == nullptr) return nullptr;
  return list->data(list, node);
}
