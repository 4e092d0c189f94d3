// A value of its own for each thread that asks, owned by the module rather than by the thread.
// A thread_local with a destructor hands that destructor to the C library, which holds it until
// the thread ends: the main thread ends only at exit, long after the program has closed this
// module, so the C library either keeps the module loaded past its last close or, where it does
// not, calls into code that is no longer there. Here a thread's value is freed when the thread
// ends, and every value still held (the main thread's among them) when the module is unloaded,
// so nothing of the module outlives it.
#pragma once

#include <pthread.h>

#include <memory>
#include <mutex>
#include <unordered_set>

namespace dataread {

template <typename T> class ThreadCache {
public:
    ThreadCache() { m_ready = pthread_key_create(&m_key, &ThreadCache::threadEnded) == 0; }
    ~ThreadCache() {
        // No thread of the module runs when it is unloaded; the key goes first, so that no
        // thread ending now can still reach a value freed here.
        if (m_ready)
            pthread_key_delete(m_key);
        for (Entry *e : m_entries)
            delete e;
    }
    ThreadCache(const ThreadCache &) = delete;
    ThreadCache &operator=(const ThreadCache &) = delete;

    /// The calling thread's value, made (value-initialised) at its first call; nullptr when
    /// the system has no thread key left, and the caller then does without.
    T *get() {
        if (!m_ready)
            return nullptr;
        if (void *held = pthread_getspecific(m_key))
            return &static_cast<Entry *>(held)->value;
        auto entry = std::make_unique<Entry>(*this);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.insert(entry.get());
        }
        if (pthread_setspecific(m_key, entry.get()) != 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.erase(entry.get());
            return nullptr;
        }
        return &entry.release()->value;
    }

private:
    struct Entry {
        explicit Entry(ThreadCache &owner) : owner(owner) {}
        ThreadCache &owner;
        T value{};
    };

    static void threadEnded(void *held) {
        Entry *entry = static_cast<Entry *>(held);
        entry->owner.forget(entry);
    }

    void forget(Entry *entry) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_entries.erase(entry);
        }
        delete entry;
    }

    pthread_key_t m_key{};
    bool m_ready = false;
    std::mutex m_mutex;
    std::unordered_set<Entry *> m_entries;
};

} // namespace dataread
