// A program that starts with the library startfault.cpp and ends with 0.
extern "C" int kyStartFaultLinked();

int main() { return kyStartFaultLinked() ? 0 : 1; }
