#pragma once
// TOwnedLink: a link of a hand-linked list that every reader may follow and only the list's
// owner may set. It reads as the pointer it holds (dereference, compare, pass on, test), costs
// no more room than that pointer, and refuses assignment outside its owner, so no caller can
// unlink a node without the owner that counts and frees it knowing.

template <class T, class TOwner, class TOther = TOwner> class TOwnedLink {
public:
    TOwnedLink() = default;
    TOwnedLink(const TOwnedLink&) = delete;

    // The node linked to; null for none.
    operator T*() const { return FTarget; }
    T* operator->() const { return FTarget; }

private:
    friend TOwner;
    friend TOther;
    explicit TOwnedLink(T* Target) : FTarget(Target) {}
    TOwnedLink& operator=(T* Target)
    {
        FTarget = Target;
        return *this;
    }
    TOwnedLink& operator=(const TOwnedLink& Other)
    {
        FTarget = Other.FTarget;
        return *this;
    }

    T* FTarget = nullptr;
};
