// Instructions whose names begin with v but that are no VEX encoding: the segment checks and
// the virtualization extensions. The instruction-set check lets them pass. None of it runs.
extern "C" void CheckSegments() { asm volatile("verr %%ax\n\tverw %%ax" ::: "memory"); }
extern "C" void DriveVmx() {
    asm volatile(
        "vmxon (%%rax)\n\tvmptrld (%%rax)\n\tvmptrst (%%rax)\n\tvmclear (%%rax)\n\tvmlaunch\n\tvmresume\n\t"
        "vmcall\n\tvmfunc\n\tvmread %%rax, %%rbx\n\tvmwrite %%rax, %%rbx\n\tvmxoff" ::: "rbx", "memory");
}
extern "C" void DriveSvm() { asm volatile("vmrun\n\tvmload\n\tvmsave\n\tvmmcall\n\tvmgexit" ::: "memory"); }
