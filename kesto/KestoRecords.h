// Record helpers shared by the object and scene readers: zero-filled heap records and arrays,
// owned string copies (plain and drive-slash form), doubly linked list append and insert, and the
// release of the records both file kinds use (envelopes with their keys, plug-ins).
// Everything is allocated with calloc/malloc and freed with free.
#pragma once

#include "kesto/kesto.h"

#include <cstddef>
#include <cstdlib>

// One zero-filled record; null when the heap is exhausted.
template <class T>
T* KestoNew()
{
    return static_cast<T*>(std::calloc(1, sizeof(T)));
}

// A zero-filled array of count records; null for count 0 or when the heap is exhausted.
template <class T>
T* KestoNewArray(std::size_t count)
{
    if (count == 0)
        return nullptr;
    return static_cast<T*>(std::calloc(count, sizeof(T)));
}

// Heap copy of a NUL-terminated string (null for null), or of its first length bytes.
char* KestoCopyString(const char* text);
char* KestoCopyString(const char* text, std::size_t length);

// Heap copy of a file name in LightWave's drive form with the '/' after the drive put back
// ("C:images/a.tga" becomes "C:/images/a.tga"); any other name is copied as written.
char* KestoCopyDriveSlash(const char* name);

// Heap copy of size bytes (null when size is 0).
unsigned char* KestoCopyBytes(const unsigned char* bytes, std::size_t size);

// Append item at the tail of the list starting at head (walks the list).
template <class T>
void KestoAppend(T*& head, T* item)
{
    item->next = nullptr;
    if (!head) {
        item->prev = nullptr;
        head = item;
        return;
    }
    T* tail = head;
    while (tail->next)
        tail = tail->next;
    tail->next = item;
    item->prev = tail;
}

// Append item after tail (the list's last element, or null for an empty list) and make it the tail:
// the constant-time form for loops that build a long list.
template <class T>
void KestoAppend(T*& head, T*& tail, T* item)
{
    item->next = nullptr;
    item->prev = tail;
    if (tail)
        tail->next = item;
    else
        head = item;
    tail = item;
}

// Insert item directly after `after`, or at the head when `after` is null.
template <class T>
void KestoInsertAfter(T*& head, T* after, T* item)
{
    if (!after) {
        item->prev = nullptr;
        item->next = head;
        if (head)
            head->prev = item;
        head = item;
        return;
    }
    item->prev = after;
    item->next = after->next;
    if (after->next)
        after->next->prev = item;
    after->next = item;
}

// Free every element of a list with freeOne (which frees the element itself too).
template <class T, class F>
void KestoFreeList(T* head, F freeOne)
{
    while (head) {
        T* next = head->next;
        freeOne(head);
        head = next;
    }
}

// Free one element without owned members, or a whole list of such elements.
template <class T>
void KestoFreePlainList(T* head)
{
    KestoFreeList(head, [](T* item) { std::free(item); });
}

void KestoFreePlugin(KESTO_PLUGIN* plugin);
void KestoFreePluginList(KESTO_PLUGIN* head);
void KestoFreeEnvelope(KESTO_ENVELOPE* envelope);   // keys, plug-ins, name and the record
void KestoFreeEnvelopeList(KESTO_ENVELOPE* head);
