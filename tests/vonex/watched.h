#ifndef WATCHED_H
#define WATCHED_H

// An object of class Base that tells when it is destroyed.
template <class Base> class Watched : public Base
{
public:
    explicit Watched(bool* destroyed) : mpDestroyed(destroyed) {}
    ~Watched() override { *mpDestroyed = true; }

private:
    bool* mpDestroyed;
};

#endif
