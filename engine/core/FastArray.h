#pragma once

namespace OrvaneEngine {

// A growable array of pointers to T, kept in insertion order. It starts with N slots and grows
// by N slots whenever an element is added to a full array.
//
// The array does not count references: it never calls AddRef or Release on what it holds, and
// destroying it leaves the elements alone. A class that keeps counted objects in one calls
// AddRef before Add and Release after Remove/RemoveAt/Clear and in its destructor.
//
// It is not copyable: two arrays never share or duplicate their slots.
template <typename T, int N>
class TFastArray {
    static_assert(N > 0, "TFastArray grows by N slots, so N must be positive");

public:
    TFastArray() : m_Capacity(N), m_Count(0), m_Items(new T*[N]) {}
    ~TFastArray() { delete[] m_Items; }

    TFastArray(const TFastArray&) = delete;
    TFastArray& operator=(const TFastArray&) = delete;

    // Appends the pointer (null included) at the end.
    void Add(T* item)
    {
        if (m_Count == m_Capacity)
            Grow();
        m_Items[m_Count++] = item;
    }

    // Removes the first element equal to item; later elements move down one place.
    bool Remove(const T* item) { return RemoveAt(IndexOf(item)); }

    // Removes the element at index; later elements move down one place. False when out of range.
    bool RemoveAt(int index)
    {
        if (index < 0 || index >= m_Count)
            return false;
        for (int i = index + 1; i < m_Count; ++i)
            m_Items[i - 1] = m_Items[i];
        --m_Count;
        return true;
    }

    // Position of the first element equal to item, or -1.
    int IndexOf(const T* item) const
    {
        for (int i = 0; i < m_Count; ++i) {
            if (m_Items[i] == item)
                return i;
        }
        return -1;
    }

    bool Contains(const T* item) const { return IndexOf(item) >= 0; }

    // The element at index, or null when the index is out of range.
    T* Get(int index) const { return index >= 0 && index < m_Count ? m_Items[index] : nullptr; }
    T* operator[](int index) const { return Get(index); }

    int GetCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }

    // Forgets every element; the capacity stays as it is.
    void Clear() { m_Count = 0; }

    T** begin() { return m_Items; }
    T** end() { return m_Items + m_Count; }
    T* const* begin() const { return m_Items; }
    T* const* end() const { return m_Items + m_Count; }

private:
    void Grow()
    {
        T** larger = new T*[m_Capacity + N];
        for (int i = 0; i < m_Count; ++i)
            larger[i] = m_Items[i];
        delete[] m_Items;
        m_Items = larger;
        m_Capacity += N;
    }

    int m_Capacity;
    int m_Count;
    T** m_Items;
};

} // namespace OrvaneEngine
